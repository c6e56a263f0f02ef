// Archiver commands: extraction under the run policy, and the additions of the description and the extra file.
#include "engine/archiver_commands.h"

#include <sys/stat.h>

#include <optional>

#include "engine/file_problem.h"
#include "engine/progress.h"
#include "runtime/child_program.h"
#include "runtime/dos_view.h"
#include "runtime/host_calls.h"
#include "runtime/settings.h"
#include "runtime/ui/input.h"
#include "app/globals.h"
#include "app/messages.h"

namespace kv {
namespace {

struct ArchiverRow {
  // Carries its own blanks on both sides, because CommandLine puts none around the switches; a
  // kind without switches still needs " " here.
  std::string_view extract_switches;
  std::string_view add_switches;
  const FString<64>* extract_command;
  const FString<64>* add_command;
};

const ArchiverRow& RowOf(ArchiveKind kind) {
  static const ArchiverRow rows[] = {
      {" -- -+ -O -3 ", " -- -+ -3 ", &ZipExtractCommand, &ZipAddCommand},
      {" -y ", " ", &ArjExtractCommand, &ArjAddCommand},
      {" ", " ", &LhaExtractCommand, &LhaAddCommand},
  };
  return rows[static_cast<int>(kind)];
}

bool Contains(std::string_view name, std::string_view text) {
  // The empty test matters for the ZIP row, whose other_extension is "": find("") succeeds at 0,
  // and every name would count as a ZIP archive.
  return !text.empty() && name.find(text) != std::string_view::npos;
}

// Whether the name holds an extension of the kind (only those the add steps know, when asked).
bool NamesKind(ArchiveKind kind, std::string_view name, bool added_to_only) {
  for (const ArchiveExtension& extension : kArchiveExtensions) {
    if (extension.kind == kind && (extension.added_to || !added_to_only) && Contains(name, extension.dotted)) return true;
  }
  return false;
}

// An archiver's run, with the archive names it is given reaching it by their host names.
int RunArchiver(bool swapping, std::string_view command_line, int mode, rt::ChildWrites writes) {
  return swapping ? rt::RunSwapping(command_line, mode, writes, kArchiveExtensionNames)
                  : rt::RunPlain(command_line, mode, writes, kArchiveExtensionNames);
}

// Why the last archiver run failed: the last line it wrote on its error output where that was
// kept, else how it ended.
std::string FailureReason() {
  std::string_view errors = rt::LastRunErrors();
  while (!errors.empty() && (errors.back() == '\n' || errors.back() == '\r' || errors.back() == ' ')) errors.remove_suffix(1);
  if (!errors.empty()) return std::string(errors.substr(errors.find_last_of("\r\n") + 1));
  switch (rt::LastRunResult()) {
    case rt::run_result::kNotStarted: return "not started";
    case rt::run_result::kAbnormalEnd: return "ended by a signal";
    default: return "exit code " + std::to_string(rt::LastRunResult());
  }
}

// A failed add leaves the archive without the file: the operator is told, as with every file problem.
void RunAddCommand(ArchiveKind kind, std::string_view archive, std::string_view file) {
  const std::string line = AddCommandLine(kind, archive, file);
  if (RunArchiver(true, line, rt::screen_mode::kBlankFirst, rt::ChildWrites::kAnySize) == 0) return;
  NoteFileProblem(std::string(rt::Clip(archive)) + ": adding " + std::string(rt::Clip(file)) +
                  " failed: " + FailureReason());
}

std::string CommandLine(const FString<64>& command, std::string_view switches, std::string_view archive,
                        std::string_view file) {
  // Trailing blanks are cut from the command, the archive and the file, which may come from
  // fixed-width strings; otherwise the padding would end up inside the line.
  std::string line(command.clipped());
  line += switches;
  line += rt::Clip(archive);
  line += ' ';
  line += rt::Clip(file);
  return line;
}

constexpr std::string_view kNotFoundText = "Description Not Found **";
constexpr std::string_view kDefaultDescriptionFile = "FILE_ID.DIZ";
constexpr int kDebugRow = 25;

bool DebugSwitch() { return rt::Config().Switch("/DEBUG"); }

// "Done Unarchiving " over the first columns of the debug line; the rest of the row stays.
void ShowDoneUnarchiving() {
  rt::ui::WriteAt(kDebugRow, 1, "Done Unarchiving ");
  WaitForKey();
}

// ZIP has its own routine because under /DEBUG it shows the command line and waits for a key
// before the run, then reports and waits again after it.
void UnarchiveZip(std::string_view archive, std::string_view file) {
  std::string line = ExtractCommandLine(ArchiveKind::kZip, archive, file);
  if (DebugSwitch()) {
    ShowDebugLine(line);
    WaitForKey();
  }
  RunExtractCommand(line);
  if (DebugSwitch()) ShowDoneUnarchiving();
}

// Looks at the first line alone; queue positions count from 1. Get loads that line into the
// queue's buffer, replacing what was there.
bool DescriptionIsNotFoundMarker() {
  if (!DescriptionLineQueue.Get(1)) return false;
  return Contains(DescriptionLineQueue.buffer.DescriptionLine.view(), kNotFoundText);
}

// Writes every description line; false (after showing the open failure) when the file could not
// be created, opened or written in full, so that no stale or partial file is ever packed.
bool WriteDescriptionFile() {
  std::string name = OutFileName.str();
  OutFile.Close();
  rt::TextFile::Remove(name);
  if (!OutFile.Create(name) || !OutFile.Open(name, rt::open_mode::kReadWriteDenyWrite)) {
    ReportFileError(WorkQueue.buffer.EntryName.clipped(), "Opening FILE_ID.DIZ for output");
    return false;
  }
  bool written = true;
  for (size_t i = 1; written && i <= DescriptionLineQueue.Count(); ++i) {
    DescriptionLineQueue.Get(i);
    OUT.LINE = DescriptionLineQueue.buffer.DescriptionLine;
    written = OutFile.Add(OUT);
  }
  OutFile.Close();
  return written;
}

}  // namespace

std::optional<ArchiveKind> KindOfExtension(const FString<3>& extension) {
  for (const ArchiveExtension& known : kArchiveExtensions) {
    if (extension == known.dotted.substr(1)) return known.kind;
  }
  return std::nullopt;
}

bool ExtractsFrom(ArchiveKind kind, std::string_view name) { return NamesKind(kind, name, false); }

bool AddsTo(ArchiveKind kind, std::string_view name) { return NamesKind(kind, name, true); }

const FString<64>& ExtractCommandOf(ArchiveKind kind) { return *RowOf(kind).extract_command; }

const FString<64>& AddCommandOf(ArchiveKind kind) { return *RowOf(kind).add_command; }

std::string ExtractCommandLine(ArchiveKind kind, std::string_view archive, std::string_view file) {
  return CommandLine(ExtractCommandOf(kind), RowOf(kind).extract_switches, archive, file);
}

std::string AddCommandLine(ArchiveKind kind, std::string_view archive, std::string_view file) {
  return CommandLine(AddCommandOf(kind), RowOf(kind).add_switches, archive, file);
}

void RunExtractCommand(std::string_view command_line) {
  constexpr rt::ChildWrites kCapped = rt::ChildWrites::kExtraction;
  if (UseSwappingRun == 0 && RunArchiver(false, command_line, rt::screen_mode::kHandOver, kCapped) != 0) UseSwappingRun = 1;
  if (UseSwappingRun != 0) RunArchiver(true, command_line, rt::screen_mode::kHandOver, kCapped);
}

void DiscardOverCapFile(std::string_view name) {
  const std::optional<std::string> host = rt::Dos().HostPath(name);
  struct stat st {};
  if (host && ::lstat(host->c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      static_cast<uint64_t>(st.st_size) > rt::kExtractionFileCap)
    rt::host::Unlink(host->c_str());
}

void UnarchiveFile(std::string_view archive) {
  ShowDebugLine("Shelling to DOS to Unarchive File");
  std::string file = WorkTextFileName.str();
  if (ExtractsFrom(ArchiveKind::kZip, archive)) UnarchiveZip(archive, file);
  for (ArchiveKind kind : {ArchiveKind::kArj, ArchiveKind::kLha})
    if (ExtractsFrom(kind, archive)) RunExtractCommand(ExtractCommandLine(kind, archive, file));
  DiscardOverCapFile(file);
  CheckOpenFile(KeyFile);
  ShowDebugLine("");
}

void AddDizToArchive() {
  if (DescriptionLineQueue.Count() == 0 || DescriptionIsNotFoundMarker()) return;
  std::string_view archive = WorkQueue.buffer.EntryName.view();
  std::optional<ArchiveKind> kind;
  for (ArchiveKind candidate : kArchiveKinds)
    if (!kind && AddsTo(candidate, archive)) kind = candidate;
  if (!kind) return;
  OutFileName = CON.DIZTOADD.blank() ? FString<12>(kDefaultDescriptionFile) : CON.DIZTOADD;
  if (WriteDescriptionFile()) RunAddCommand(*kind, archive, OutFileName.view());
  rt::TextFile::Remove(OutFileName.str());
}

void AddFileToArchive() {
  std::string_view archive = WorkQueue.buffer.EntryName.view();
  for (ArchiveKind kind : kArchiveKinds)
    if (AddsTo(kind, archive)) RunAddCommand(kind, archive, CON.ADDFILE.view());
}

}  // namespace kv
