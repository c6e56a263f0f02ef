// Pass 4: descriptions from the documentation and READ ME files packed inside the incoming archives.
#include "engine/doc_pass.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/archiver_commands.h"
#include "engine/arj_reader.h"
#include "engine/diz_pass.h"
#include "engine/file_problem.h"
#include "engine/passes.h"
#include "engine/progress.h"
#include "runtime/child_program.h"
#include "runtime/dos_view.h"
#include "runtime/settings.h"
#include "runtime/strings.h"
#include "app/globals.h"
#include "app/messages.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDocumentPatterns = " *.1ST *.ME *.DOC *.TXT READ*.* *.SDI ";
constexpr std::string_view kBatchWriteCause = "Adding to temporary batch file";

// Every kind is tested on its own and the last one that matches decides.
std::optional<ArchiveKind> KindOf(std::string_view name) {
  std::optional<ArchiveKind> kind;
  for (ArchiveKind candidate : kArchiveKinds)
    if (ExtractsFrom(candidate, name)) kind = candidate;
  return kind;
}

// The switches between the working command and the archive, which lies one directory up from
// the scratch directory where the extraction runs.
std::string_view SwitchesOf(ArchiveKind kind) {
  switch (kind) {
    case ArchiveKind::kZip:
      return " -O -- -+ ..\\";
    case ArchiveKind::kArj:
      return " -Y ..\\";
    case ArchiveKind::kLha:
      return " -O ..\\";
  }
  return "";
}

// The name cut to 12 characters up to and including its first ".": README.ZIP gives "README.".
std::string BaseName(std::string_view name) {
  std::string_view cut = rt::Clip(name.substr(0, 12));
  const size_t dot = cut.find('.');
  return std::string(dot == std::string_view::npos ? cut : cut.substr(0, dot + 1));
}

struct OtherCaseNames {
  std::vector<std::string> patterns;
  std::string names;  // " name" for each
};

bool CollectOtherCaseName(const char* stored, void* context) {
  auto& found = *static_cast<OtherCaseNames*>(context);
  const std::string name(stored);
  const std::string dos = rt::Upper(name);
  // Only names that a DOS command line carries as they are: no directory, no blank, 8.3.
  if (dos == name || name.find('\\') != std::string::npos || !rt::DosView::WellFormedPath(dos)) return false;
  for (const std::string& pattern : found.patterns) {
    if (rt::WildcardMatch(pattern, dos)) {
      found.names += ' ' + name;
      break;
    }
  }
  return false;
}

// arj matches names and wildcards with regard to letter case, so the root entries that the
// patterns find only when case is ignored (readme.txt, file_id.diz) are asked for as stored.
std::string ArjNamesInOtherCase(std::string_view archive) {
  OtherCaseNames found{rt::SplitWords(kDocumentPatterns), {}};
  found.patterns.push_back(kDizName);
  VisitArjEntries(std::string(rt::Clip(archive)).c_str(), CollectOtherCaseName, &found);
  return found.names;
}

std::vector<std::string> TempBatchLines(ArchiveKind kind, std::string_view archive) {
  const std::string base = BaseName(archive);
  std::string extract(ExtractCommandOf(kind).clipped());
  extract += SwitchesOf(kind);
  extract += rt::Clip(archive);
  extract += kDocumentPatterns;
  extract += kDizName;
  if (kind == ArchiveKind::kArj) extract += ArjNamesInOtherCase(archive);
  std::vector<std::string> lines = {
      "ECHO OFF", "CLS", std::string("MD ") + kScratchDirectoryName, std::string("CD ") + kScratchDirectoryName,
      extract, " SET COPYCMD=/Y", "DEL ..\\FILE_ID.DIZ", "IF NOT EXIST *.* GOTO DONE"};
  // The order of preference of the documents; the first pattern that yields a FILE_ID.DIZ wins.
  for (const std::string& source : {std::string("*.1ST"), std::string("*.ID"), std::string("*.SDI"), base + "DOC",
                                    base + "TXT", std::string("*.ME"), std::string("READ*.*"), std::string("*.DOC"),
                                    std::string("*.TXT"), std::string("*.*")}) {
    lines.push_back("COPY " + source + " ..\\FILE_ID.DIZ");
    lines.push_back("IF EXIST ..\\FILE_ID.DIZ GOTO DONE");
  }
  lines.insert(lines.end(), {":DONE", "ECHO Y | DEL *.*", "CD ..", std::string("RD ") + kScratchDirectoryName});
  return lines;
}

// Writes KVTEMP.BAT; true only when it was created and every line was added.
bool WriteTempBatchFile(ArchiveKind kind, std::string_view archive) {
  OutFile.Close();
  OutFileName = kTempBatchName;
  RemoveEveryCase(kTempBatchName);
  bool written = OutFile.Create(kTempBatchName) && OutFile.Open(kTempBatchName, rt::open_mode::kReadWriteDenyWrite);
  const std::vector<std::string> lines = TempBatchLines(kind, archive);
  for (size_t i = 0; i < lines.size(); ++i) {
    OUT.LINE = lines[i];
    written = OutFile.Add(OUT) && written;
    if (i == 0 || i == 2) ReportFileError(archive, kBatchWriteCause);
  }
  OutFile.Close();
  return written;
}

// What stands under the scratch directory's name in the current directory, and its host path.
enum class ScratchKind { kAbsent, kDirectory, kLink, kOther };
struct ScratchEntry {
  ScratchKind kind = ScratchKind::kAbsent;
  std::string host;
};

ScratchEntry FindScratchEntry() {
  const std::optional<rt::DosView::Location> where = rt::Dos().Locate(kScratchDirectoryName);
  if (!where) return {ScratchKind::kLink, ""};  // a link that leads out of the drive
  if (!where->exists) return {ScratchKind::kAbsent, where->host};
  std::error_code error;
  const fs::file_status status = fs::symlink_status(where->host, error);
  if (fs::is_symlink(status)) return {ScratchKind::kLink, where->host};
  return {fs::is_directory(status) ? ScratchKind::kDirectory : ScratchKind::kOther, where->host};
}

// The scratch directory is the run's own, so it goes with all it holds, before the batch file runs
// and after. Before: a run that ended during this pass leaves another archive's documents in it,
// which the batch file would copy as this archive's description. After: an archiver may write
// member names that no DOS program can see (arj keeps "READ.ME.TXT"), which the batch file's DEL
// and RD leave behind. True when nothing stands under its name any more; a link is never removed.
bool RemoveScratchDirectory() {
  const ScratchEntry scratch = FindScratchEntry();
  if (scratch.kind != ScratchKind::kDirectory) return scratch.kind == ScratchKind::kAbsent;
  std::error_code error;
  fs::remove_all(scratch.host, error);
  return !error && FindScratchEntry().kind == ScratchKind::kAbsent;
}

void DebugSwitchNote(std::string_view text) {
  if (rt::Config().Switch("/DEBUG")) ShowDebugLine(text);
}

}  // namespace

void ExtractDocAsDiz(RunState& run) {
  const std::string archive = WorkQueue.buffer.EntryName.str();
  const std::optional<ArchiveKind> kind = KindOf(archive);
  if (!kind) return;
  WorkTextFile.Close();
  WorkTextFileName = kDizName;
  // A FILE_ID.DIZ that could not be removed would be read as this archive's description.
  if (!RemoveEveryCase(kDizName)) return;
  DebugSwitchNote("Unarchiving file using " + ExtractCommandOf(*kind).str());
  const ScratchKind scratch = FindScratchEntry().kind;
  if (scratch == ScratchKind::kLink) {
    // Through a link the batch file would unpack into, and empty, some directory that is not its own.
    ReportFileProblem(std::string(kScratchDirectoryName) + " is a link, documents not unpacked", kScratchDirectoryName,
                      "is a link, not a directory of its own.", "Documents of the archive not unpacked.");
  } else if (scratch == ScratchKind::kDirectory && !RemoveScratchDirectory()) {
    ReportFileProblem(std::string(kScratchDirectoryName) + " cannot be emptied, documents not unpacked",
                      kScratchDirectoryName, "holds files that cannot be removed.",
                      "Documents of the archive not unpacked.");
  } else if (WriteTempBatchFile(*kind, archive)) {
    // A batch file cut short (or an old one left in its place) must never run.
    rt::RunSwapping(rt::Config().Lookup("COMSPEC") + " /C " + kTempBatchName, rt::screen_mode::kLeaveDisplay,
                    rt::ChildWrites::kExtraction);
    RemoveScratchDirectory();
  }
  RemoveEveryCase(kTempBatchName);
  CheckOpenFile(KeyFile);
  DebugSwitchNote("Done unarchiving file");
  DiscardOverCapFile(kDizName);
  LoadExtractedDiz(run);
  WorkTextFile.Close();
  RemoveEveryCase(kDizName);
}

void CheckArchivesForReadme(RunState& run) { DescribeFromArchives(run, "README", ExtractDocAsDiz); }

}  // namespace kv
