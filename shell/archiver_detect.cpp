// The archiver search over the PATH setting.
#include "shell/archiver_detect.h"

#include <string>
#include <string_view>

#include "runtime/dos_view.h"
#include "runtime/errors.h"
#include "runtime/fixed_string.h"
#include "runtime/settings.h"
#include "runtime/text_file.h"
#include "shell/globals.h"

namespace kv {
namespace {

// A probe counts a program as found when it opens for reading; any error counts as not found.
// The DOS name is resolved as a program name first, so a host "arj" stands for ARJ.EXE.
bool ProgramFound(const FString<64>& full_name) {
  WorkTextFileName = full_name;
  const auto program = rt::Dos().ResolveProgram(WorkTextFileName.clipped(), "");
  if (!program) return false;
  const auto dos_name = rt::Dos().DosPathOfHost(program->host_path);
  if (!dos_name) return false;
  const bool found = WorkTextFile.Open(*dos_name, rt::open_mode::kReadWriteDenyWrite);
  WorkTextFile.Close();
  rt::ClearError();
  return found;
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

void ProbeDirectory(std::string_view directory) {
  const auto full = [&](std::string_view program) { return FString<64>(std::string(directory) + "\\" + std::string(program)); };
  if (ZipAddCommand.blank()) {
    const FString<64> name = full("PKZIP.EXE");
    if (ProgramFound(name)) ZipAddCommand = name;
  }
  if (ZipExtractCommand.blank()) {
    const FString<64> name = full("PKUNZIP.EXE");
    if (ProgramFound(name)) ZipExtractCommand = name;
  }
  if (BlankOrBareExtract(ArjExtractCommand)) {
    const FString<64> name = full("ARJ.EXE");
    if (ProgramFound(name)) {
      ArjExtractCommand = name.str() + " E ";
      ArjAddCommand = name.str() + " A ";
    }
  }
  if (BlankOrBareExtract(LhaExtractCommand)) {
    const FString<64> name = full("LHA.EXE");
    if (ProgramFound(name)) {
      LhaExtractCommand = name.str() + " E ";
      LhaAddCommand = name.str() + " A ";
    }
  }
}

// The PATH setting as a DOS list. A DOS-form value is taken as it stands, so that an empty entry
// (two semicolons in a row) still names the root of the current drive; the host's own form
// ("/usr/bin:/bin") is translated through the drive map.
std::string DosPathSetting() {
  const std::string setting = rt::Config().Lookup("PATH");
  const size_t first = setting.find_first_not_of(' ');
  const bool host_form = first != std::string::npos && setting[first] == '/';
  return host_form ? rt::Dos().DosPathList(setting) : setting;
}

}  // namespace

void DetectArchiversOnPath() {
  ZipAddCommand = CON.PKZIP;
  ZipExtractCommand = CON.PKUNZIP;
  ArjExtractCommand = CON.ARJ_E;
  ArjAddCommand = CON.ARJ_A;
  LhaExtractCommand = CON.LHA_E;
  LhaAddCommand = CON.LHA_A;

  FString<132> list(DosPathSetting());
  while (!list.blank()) {
    const FString<64> directory = TakeNextDirectory(list);
    ProbeDirectory(directory.clipped());
  }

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

}  // namespace kv
