// The archiver search over the PATH setting.
#include "app/archiver_detect.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/child_program.h"
#include "runtime/dos_view.h"
#include "runtime/errors.h"
#include "runtime/fixed_string.h"
#include "runtime/settings.h"
#include "runtime/strings.h"
#include "app/globals.h"

namespace kv {
namespace {

// A program counts as found when it exists and can be run. Nothing opens it: an open for writing
// fails while another station runs the program (ETXTBSY) or holds it against writers, and a program
// found only while no one else uses it would come and go between the stations' starts.
// The DOS name is resolved as a program name first, so a host "arj" stands for ARJ.EXE.
bool ProgramFound(const FString<64>& full_name) {
  const auto program = rt::Dos().ResolveProgram(full_name.clipped(), "");
  const bool found = program && rt::Dos().DosPathOfHost(program->host_path).has_value();
  rt::ClearError();
  return found;
}

std::array<FString<64>*, 6> WorkingCommands() {
  return {&ZipAddCommand, &ZipExtractCommand, &ArjExtractCommand, &ArjAddCommand, &LhaExtractCommand, &LhaAddCommand};
}

bool BlankOrBareExtract(const FString<64>& command) {
  return command.blank() || rt::SameText(command.view(), " E");
}

// The next directory of the list: the text before the first ";"; the list keeps what follows it,
// without leading blanks.
FString<64> TakeNextDirectory(FString<132>& list) {
  const std::string_view text = list.view();
  const size_t semicolon = text.find(';');
  FString<64> directory = text.substr(0, semicolon);
  if (semicolon == std::string_view::npos) {
    list.Clear();
  } else {
    std::string_view rest = text.substr(semicolon + 1);
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    list = rest;
  }
  return directory;
}

// The command name under which one directory holds a program ("ARJ.EXE"); nullopt when it has none.
using ProgramFinder = std::function<std::optional<FString<64>>(std::string_view program)>;

ProgramFinder InDosDirectory(std::string_view directory) {
  return [directory = std::string(directory)](std::string_view program) -> std::optional<FString<64>> {
    const FString<64> name(directory + "\\" + std::string(program));
    if (!ProgramFound(name)) return std::nullopt;
    return name;
  };
}

// A directory that no drive holds names its programs by their host path, which must leave room in
// the 64 characters of a command for the " E " or " A " that follows the ARJ and LHA names.
ProgramFinder InHostDirectory(std::string directory) {
  return [directory = std::move(directory)](std::string_view program) -> std::optional<FString<64>> {
    constexpr size_t kLongestHostName = 64 - 3;
    const auto found = rt::Dos().ProgramIn(directory, program);
    if (!found || found->is_batch || found->host_path.size() > kLongestHostName) return std::nullopt;
    return FString<64>(found->host_path);
  };
}

void ProbeDirectory(const ProgramFinder& find) {
  if (ZipAddCommand.blank()) {
    if (const auto name = find("PKZIP.EXE")) ZipAddCommand = *name;
  }
  if (ZipExtractCommand.blank()) {
    if (const auto name = find("PKUNZIP.EXE")) ZipExtractCommand = *name;
  }
  if (BlankOrBareExtract(ArjExtractCommand)) {
    if (const auto name = find("ARJ.EXE")) {
      ArjExtractCommand = name->str() + " E ";
      ArjAddCommand = name->str() + " A ";
    }
  }
  if (BlankOrBareExtract(LhaExtractCommand)) {
    if (const auto name = find("LHA.EXE")) {
      LhaExtractCommand = name->str() + " E ";
      LhaAddCommand = name->str() + " A ";
    }
  }
}

// Probes the PATH setting's directories in order. A DOS-form value is taken as it stands, so that
// an empty entry (two semicolons in a row) still names the root of the current drive; the host's
// own form ("/usr/bin:/bin") is translated through the drive map, and its directories that no drive
// holds are probed on the host.
void ProbePath() {
  const std::string setting = rt::Config().Lookup("PATH");
  const size_t first = setting.find_first_not_of(' ');
  if (first != std::string::npos && setting[first] == '/') {
    for (rt::DosView::SearchDirectory& directory : rt::Dos().SearchDirectories(setting)) {
      ProbeDirectory(directory.host.empty() ? InDosDirectory(directory.dos) : InHostDirectory(std::move(directory.host)));
    }
    return;
  }
  FString<132> list(setting);
  while (!list.blank()) {
    const FString<64> directory = TakeNextDirectory(list);
    ProbeDirectory(InDosDirectory(directory.clipped()));
  }
}

}  // namespace

void DetectArchiversOnPath() {
  ZipAddCommand = CON.PKZIP;
  ZipExtractCommand = CON.PKUNZIP;
  ArjExtractCommand = CON.ARJ_E;
  ArjAddCommand = CON.ARJ_A;
  LhaExtractCommand = CON.LHA_E;
  LhaAddCommand = CON.LHA_A;

  ProbePath();

  if (ArjExtractCommand.blank()) {
    ArjExtractCommand = "ARJ E ";
    ArjAddCommand = "ARJ A ";
  }
  if (LhaExtractCommand.blank()) {
    LhaExtractCommand = "LHA E ";
    LhaAddCommand = "LHA A ";
  }

  CON.PKZIP = ZipAddCommand;
  CON.PKUNZIP = ZipExtractCommand;
  CON.ARJ_E = ArjExtractCommand;
  CON.ARJ_A = ArjAddCommand;
  CON.LHA_E = LhaExtractCommand;
  CON.LHA_A = LhaAddCommand;
}

std::vector<std::string> MissingArchivers() {
  const std::pair<const FString<64>*, std::string_view> commands[] = {
      {&ZipAddCommand, "PKZIP.EXE"}, {&ZipExtractCommand, "PKUNZIP.EXE"}, {&ArjExtractCommand, "ARJ"},
      {&ArjAddCommand, "ARJ"},       {&LhaExtractCommand, "LHA"},         {&LhaAddCommand, "LHA"},
  };
  std::vector<std::string> missing;
  std::vector<std::pair<std::string, bool>> looked_up;  // the add and extract commands mostly name one program
  for (const auto& [command, default_name] : commands) {
    const std::vector<std::string> words = rt::SplitWords(command->clipped());
    const std::string program = words.empty() ? std::string(default_name) : words.front();
    bool found = false;
    if (!words.empty()) {
      const auto known = std::find_if(looked_up.begin(), looked_up.end(),
                                      [&program](const auto& entry) { return entry.first == program; });
      found = known != looked_up.end() ? known->second : rt::PrepareCommand(program).has_value();
      if (known == looked_up.end()) looked_up.emplace_back(program, found);
    }
    rt::ClearError();
    if (!found && std::find(missing.begin(), missing.end(), program) == missing.end()) missing.push_back(program);
  }
  return missing;
}

KeptWorkingCommands::KeptWorkingCommands() {
  const auto commands = WorkingCommands();
  for (size_t i = 0; i < commands.size(); ++i) kept_[i] = *commands[i];
}

KeptWorkingCommands::~KeptWorkingCommands() {
  const auto commands = WorkingCommands();
  for (size_t i = 0; i < commands.size(); ++i) *commands[i] = kept_[i];
}

}  // namespace kv
