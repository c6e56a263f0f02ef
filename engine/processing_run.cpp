// The processing run: load the processing directory, drop listed files, run the five pass slots.
#include "engine/processing_run.h"

#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/directory_load.h"
#include "engine/file_problem.h"
#include "engine/not_found_pass.h"
#include "engine/passes.h"
#include "engine/progress.h"
#include "engine/run_state.h"
#include "engine/work_queue.h"
#include "runtime/child_program.h"
#include "runtime/directory_lock.h"
#include "runtime/dos_view.h"
#include "runtime/strings.h"
#include "runtime/ui/session.h"
#include "runtime/ui/window.h"
#include "app/globals.h"
#include "app/messages.h"

namespace kv {
namespace {

namespace ui = rt::ui;

constexpr int kPassCount = 5;

// The lock file by which a run holds its processing directory against runs of other stations.
constexpr const char* kRunLockName = "KVRUN$$$.$$$";

// The fixed names of the run's own files, which are never described, listed, moved or deleted.
constexpr std::string_view kOwnFileNames[] = {"FILES.BBS", "FILE_ID.DIZ", "KVTEMP.BAT", "KVTMP$$$.$$$", kRunLockName};

ui::WindowDecl ProcessingWindowDecl(RunState& run) {
  return {.row = 2,
          .col = 1,
          .height = 23,
          .width = 80,
          .title = "Processing",
          .frame = ui::Frame::kBlock,
          .help_id = {},
          .alerts = {},
          .controls = {
              ui::Prompt(2, 3, "Files to process: "),
              ui::Entry(2, 21, "n8", &run.FilesToProcessCount).DisplayOnly(),
              ui::Prompt(3, 3, "Status:"),
              ui::Entry(3, 11, "s50", &run.ProcessingStatusText).DisplayOnly(),
              ui::List(5, 4, 16, 72, WorkQueue),
          }};
}

void ChangeBack(const RunState& run) { rt::Dos().SetPath(run.saved_directory); }

// Nothing to do; a message unless the run is unattended by "/BATCH", where only a configuration
// that names no directory is told: a scheduler would otherwise run it for ever, processing nothing.
void EndWithoutFiles(const RunState& run) {
  if (BatchRun() && CON.PROCESSDIR.blank()) {
    NoteFileProblem("Nothing processed: no Directory to Process is set (configuration " + ConfigFilePath.str() + ")");
  } else if (!BatchRun()) {
    MessageLines.MessageLine2 = "No files found in " + CON.PROCESSDIR.str();
    ShowMessage();
  }
  ChangeBack(run);
}

// Makes the processing directory current. A blank setting is refused, since it would search
// another directory than the one the passes act on; a relative one is taken as a full path first.
bool EnterProcessingDirectory() {
  if (CON.PROCESSDIR.blank()) return false;
  const std::optional<std::string> full = rt::Dos().FullPath(CON.PROCESSDIR.clipped());
  rt::Dos().SetPath(full ? *full : CON.PROCESSDIR.str());
  return ShowFileError("Setting path " + CON.PROCESSDIR.str()) == 0;
}

// Two runs over one directory would describe files with each other's FILE_ID.DIZ and list every
// file twice, so a run acts only on a directory it holds. Refused, a "/BATCH" run writes one
// line on standard error (its caller ends with a code a calling batch can test); a menu run says so
// in a box. True when the run holds it.
bool LockProcessingDirectory(RunState& run) {
  int error = ELOOP;  // a lock file name that leads out of the drive
  const std::optional<rt::DosView::Location> where = rt::Dos().Locate(kRunLockName);
  run.lock = where ? rt::DirectoryLock::Take(where->host, error) : nullptr;
  if (run.lock) return true;
  const std::string directory = rt::Dos().CurrentDirectory();
  const bool held = error == EAGAIN;
  const std::string refusal = where ? rt::DirectoryLock::Refusal(where->host, error) : std::strerror(error);
  if (BatchRun()) {
    NoteFileProblem(held ? "Kestrova: another station is processing " + directory
                         : "Kestrova: cannot lock " + directory + ": " + refusal);
  } else {
    ShowMessageLines(held ? "Another station is processing" : "Cannot lock the directory to process", directory,
                     held ? "Nothing was processed." : refusal);
  }
  ChangeBack(run);
  return false;
}

// Files that no directory search shows wait in the directory for ever unless someone is told.
void NameUnshownFiles() {
  const std::optional<rt::DosView::Location> here = rt::Dos().Locate(".");
  if (!here) return;
  const std::vector<std::string> names = rt::UnshownHostNames(here->host);
  if (names.empty()) return;
  constexpr std::string_view kText = "Name DOS cannot show, not processed: ";
  if (BatchRun()) {
    for (const std::string& name : names) NoteFileProblem(std::string(kText) + name);
    return;
  }
  std::string all;
  for (const std::string& name : names) all += (all.empty() ? "" : ", ") + name;
  ShowStepLine(std::string(kText) + all);
}

// The current directory without the "\\" that ends a root directory ("C:\\").
std::string CurrentDirectoryWithoutSlash() {
  std::string dir = rt::Dos().CurrentDirectory();
  if (!dir.empty() && dir.back() == '\\') dir.pop_back();
  return dir;
}

// The load pattern of the current directory; nothing when it would have to be cut, since the cut
// pattern would name another directory. That is reported, with the whole name the operator set.
std::optional<std::string> LoadPattern() {
  std::string pattern = CurrentDirectoryWithoutSlash() + "\\*.*";
  if (pattern.size() > kPatternWidth) {
    ReportRunProblem("Directory to process is too long:", CurrentDirectoryWithoutSlash());
    return std::nullopt;
  }
  return pattern;
}

// The name of the default listing when it lies in the processing directory, else "".
std::string DefaultListingHere() {
  const std::optional<std::string> full = rt::Dos().FullPath(CON.DEFAULTLISTING.clipped());
  if (!full) return "";
  const size_t slash = full->rfind('\\');
  if (slash == std::string::npos) return "";
  if (!rt::EqualsNoCase(full->substr(0, slash), CurrentDirectoryWithoutSlash())) return "";
  return rt::Upper(full->substr(slash + 1));
}

// FILES.BBS, FILE_ID.DIZ, the default listing and the run's own temporary files leave the queue.
void DropOwnFiles() {
  for (std::string_view name : kOwnFileNames) DropWorkEntry(name);
  if (!CON.DIZTOADD.blank()) DropWorkEntry(rt::Upper(CON.DIZTOADD.clipped()));
  const std::string listing = DefaultListingHere();
  if (!listing.empty()) DropWorkEntry(listing);
}

void ShowStatus(RunState& run, std::string_view text) {
  run.ProcessingStatusText = text;
  run.window->Display();
  ui::Refresh();
}

void DebugStop() {
  static constexpr std::string_view kPassNames[] = {"TIC Files", "DIZ Files", "Listings", "DOC Files", "Not Found"};
  std::string text = "Invalid Operation - Press space";
  if (CurrentPass >= 1 && CurrentPass <= kPassCount) {
    text = "About to check \"" + std::string(kPassNames[CurrentPass - 1]) + "\" - Press space";
  }
  ShowDebugLine(text);
  WaitForKey();
}

// A step of a pass that runs when its setting is on and files are left.
void RunStep(RunState& run, Byte setting, std::string_view status, void (*driver)(RunState&)) {
  if (setting != 1 || WorkQueue.Count() == 0) return;
  ShowStatus(run, status);
  driver(run);
}

void PassNotFound(RunState& run) {
  if (run.source_unread) return;
  RunStep(run, CON.USEGIFNOTFOUND, "Checking for GIFs without descriptions", AddGifInfoToUndescribed);
  RunStep(run, CON.INCLNOTFOUND, "Checking for files without descriptions", MarkNoDescription);
  RunStep(run, CON.DELETENOTFOUND, "Deleting files without descriptions",
          [](RunState&) { DeleteUndescribedFiles(); });
}

// Passes 1 to 4: the setting that turns each on, its status text and its driver.
struct DescriptionPass {
  Byte ConRecord::*setting;
  std::string_view status;
  void (*driver)(RunState&);
};
constexpr DescriptionPass kDescriptionPasses[] = {
    {&ConRecord::CHECKTIC, "Checking for .TIC files", ProcessTicFiles},
    {&ConRecord::CHECKDIZ, "Checking for FILE_ID.DIZ files", CheckArchivesForDiz},
    {&ConRecord::CHECKTEXT, "Checking in text files for descriptions", SearchTextFiles},
    {&ConRecord::CHECKDOC, "Checking for documentation and \"READ ME\" files", CheckArchivesForReadme},
};

void RunPass(RunState& run) {
  if (CurrentPass >= 1 && CurrentPass <= std::size(kDescriptionPasses)) {
    const DescriptionPass& pass = kDescriptionPasses[CurrentPass - 1];
    RunStep(run, CON.*pass.setting, pass.status, pass.driver);
  } else if (CurrentPass == kPassCount) {
    PassNotFound(run);
  }
}

}  // namespace

int PassOfSlot(int slot, const FString<4>& order) {
  if (slot == kPassCount || order.blank()) return slot;
  const char c = order[static_cast<size_t>(slot - 1)];
  if (c == ' ') return slot;
  if (c < '0' || c > '9') return 0;
  const int pass = c - '0';
  return pass <= kPassCount ? pass : 0;
}

RunOutcome RunProcessing() {
  CheckOpenFile(ConFile);
  RunState run;
  const DebugLineKept debug_line;  // outlives the window, so it is given back after the window's own area
  ui::Window window(ProcessingWindowDecl(run));
  window.Open();
  run.window = &window;
  const rt::ChildEnvironmentScope one_environment;  // hundreds of archiver runs, the same settings
  CurrentPass = 0;
  run.layout = ListingLayoutOf(CON.FORMAT);
  run.saved_directory = rt::Dos().CurrentDirectory();

  // A directory that cannot be made current gives no list: the run acts on no file at all.
  const bool entered = EnterProcessingDirectory();
  if (entered && !LockProcessingDirectory(run)) return RunOutcome::kDirectoryHeld;
  // Under the lock and before the load, so that a file whose entry a killed run left half done is
  // placed again, and by one run only.
  if (run.lock) run.journal.Replay();
  const std::optional<std::string> pattern = entered ? LoadPattern() : std::nullopt;
  if (pattern) NameUnshownFiles();
  ShowStatus(run, "Loading list of files");
  WorkQueue.Free();
  if (pattern && !LoadFileList(WorkQueue, *pattern)) {
    ReportRunProblem("Cannot read the directory to process: " + rt::ErrorText(), CurrentDirectoryWithoutSlash());
    ChangeBack(run);
    return RunOutcome::kDirectoryNotProcessed;
  }
  if (WorkQueue.Count() > 0 && !DropAlreadyListedFiles()) {
    ReportRunProblem("Cannot read the default listing: " + rt::ErrorText(), CON.DEFAULTLISTING.clipped());
    ChangeBack(run);
    WorkQueue.Free();
    return RunOutcome::kFilesNotListed;
  }
  if (WorkQueue.Count() > 0) DropOwnFiles();
  if (WorkQueue.Count() == 0) {
    // A directory too long to load was reported as such: "No files found" would hide why.
    if (entered && !pattern) {
      ChangeBack(run);
    } else {
      EndWithoutFiles(run);
    }
    return pattern ? RunOutcome::kDone : RunOutcome::kDirectoryNotProcessed;
  }

  for (int slot = 1; slot <= kPassCount; ++slot) {
    BlankStepLine();
    CurrentPass = static_cast<Byte>(PassOfSlot(slot, CON.ORDER));
    if (DebugLevel != 0) DebugStop();
    run.FilesToProcessCount = static_cast<int32_t>(WorkQueue.Count());
    window.Display();
    ui::Refresh();
    RunPass(run);
    if (WorkQueue.Count() == 0) break;
  }
  ChangeBack(run);
  WorkQueue.Free();
  return !run.failed_placements.empty() || run.source_unread ? RunOutcome::kFilesNotListed : RunOutcome::kDone;
}

}  // namespace kv
