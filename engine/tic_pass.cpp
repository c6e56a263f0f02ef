// Pass 1: the .TIC files that come with files of a file-distribution network name, describe and place them.
#include <optional>
#include <string>
#include <string_view>

#include "engine/description_lines.h"
#include "engine/diz_pass.h"
#include "engine/file_problem.h"
#include "engine/passes.h"
#include "engine/placement.h"
#include "engine/progress.h"
#include "engine/tic_reader.h"
#include "engine/work_queue.h"
#include "runtime/errors.h"
#include "runtime/queue.h"
#include "runtime/strings.h"
#include "app/globals.h"
#include "app/messages.h"

namespace kv {
namespace {

struct TicNameEntry {
  FString<12> TicName;
};

bool IsTic(const WorkEntry& entry) { return entry.EntryExt == "TIC"; }

void CollectTicNames(rt::Queue<TicNameEntry>& names) {
  const size_t count = WorkQueue.Count();
  for (size_t position = 1; position <= count; ++position) {
    if (!WorkQueue.Get(position)) return;
    if (!IsTic(WorkQueue.buffer)) continue;
    names.buffer.TicName = WorkQueue.buffer.EntryName;
    names.Add();
    ShowStepLine("Found " + names.buffer.TicName.str());
  }
}

// No TIC is ever described or listed: each leaves WorkQueue before any is read.
void DropTicEntries() {
  size_t position = 1;
  while (position <= WorkQueue.Count() && WorkQueue.Get(position)) {
    const std::string name = WorkQueue.buffer.EntryName.str();
    if (IsTic(WorkQueue.buffer)) {
      ShowStepLine("Will Not Describe " + name);
      if (!WorkQueue.Delete()) return;
    } else {
      ShowStepLine("Working on " + name);
      ++position;
    }
    if (DebugLevel != 0) WaitForKey();
  }
}

// The area's record into the TIC buffer; an unknown area is added with its tag alone. A failed add
// (another station may have added the area meanwhile) leaves the tag alone in the buffer.
void LoadArea(const FString<12>& tag) {
  TIC = TicRecord{};
  TIC.AREA = tag;
  if (TicFile.GetByKey(keys::kTicArea)) return;
  TIC = TicRecord{};
  TIC.AREA = tag;
  TicFile.Add();
}

// The file operations of the pass go through WorkTextFile; a failure is reported and the pass goes on.
void RemoveFile(const std::string& name) {
  WorkTextFile.Close();
  if (rt::TextFile::Remove(name)) return;
  const std::string error = rt::ErrorText();
  ReportFileProblem("Could not remove " + name + ": " + error, name, "could not be removed.", error);
}

// Moves or copies the file into directory under its own name; verb and past name the operation.
void TransferFile(bool (*operation)(std::string_view, std::string_view), std::string_view verb,
                  std::string_view past, const std::string& name, const std::string& directory) {
  const std::string target = directory + "\\" + name;
  WorkTextFile.Close();
  if (operation(name, target)) return;
  const std::string error = rt::ErrorText();
  ReportFileProblem("Could not " + std::string(verb) + " " + name + " to " + target + ": " + error,
                    name + " not " + std::string(past) + " to", target, error);
}

// A move never replaces a file: when the target exists the file stays where it is. The directory
// may lie on another drive or file system, where the file is copied and then removed.
void MoveFile(const std::string& name, const std::string& directory) {
  TransferFile(rt::TextFile::Move, "move", "moved", name, directory);
}

// A copy replaces a file of the same name at the target.
void CopyFile(const std::string& name, const std::string& directory) {
  TransferFile(rt::TextFile::Copy, "copy", "copied", name, directory);
}

// Only a TIC whose password line matches the area's password (letter case aside) may place its file.
bool PasswordAccepted(const TicContents& tic) {
  if (CON.CHECKTICPASSWORD != 1 || TIC.PASSWORD.blank()) return true;
  if (!tic.password_line) return false;
  return rt::SameText(tic.password.view(), rt::Upper(rt::LeftJustify(TIC.PASSWORD.view())));
}

// "Delete File" and "Move File t" take the TIC and its file out of the processing directory; any
// other choice ("Skip", blank) leaves both for the later passes and the next run.
void ActOnFailedPassword(const std::string& tic_name) {
  const std::string file_name = WorkQueue.buffer.EntryName.str();
  if (CON.PASSWORDFAIL == "Delete File") {
    RemoveFile(tic_name);
    RemoveFile(file_name);
  } else if (CON.PASSWORDFAIL == "Move File t") {
    const std::string directory(CON.PLACEFAILED.clipped());
    MoveFile(tic_name, directory);
    MoveFile(file_name, directory);
  } else {
    return;
  }
  DropWorkEntry(file_name);
}

// One TIC whose file is waiting in WorkQueue (the current entry).
void HandleTic(RunState& run, const std::string& tic_name, const TicContents& tic) {
  DebugWait("Matched " + tic_name);
  CheckOpenFile(TicFile);
  if (!tic.desc_line) return;
  LoadArea(tic.area);
  if (!PasswordAccepted(tic)) {
    ActOnFailedPassword(tic_name);
    return;
  }
  const bool forward = TIC.FORWARD == 1 && !TIC.FORWARDPATH.blank();
  const std::string forward_path(TIC.FORWARDPATH.clipped());
  if (forward) CopyFile(tic_name, forward_path);
  if (CON.REMOVETIC == 1) RemoveFile(tic_name);
  DescriptionLineQueue.Free();
  if (CON.CHECKDIZINTIC == 1) ExtractDizFromArchive(run);
  DebugWait("After LoadDiz " + std::to_string(DescriptionLineQueue.Count()) + " - Press any key.");
  if (DescriptionLineQueue.Count() == 0) WrapDescriptionLines(tic.description);
  if (forward) CopyFile(WorkQueue.buffer.EntryName.str(), forward_path);
  AddFileWithDescription(run);
}

void ProcessTic(RunState& run, const std::string& tic_name) {
  ShowStepLine("Reading " + tic_name);
  const std::optional<TicContents> tic = ReadTicFile(tic_name);
  if (!tic) {
    ReportUnreadableSource(run, tic_name);
    return;
  }
  if (!tic->area_line) {
    DebugWait("Skipping " + tic_name);
    return;
  }
  LoadArea(tic->area);
  if (!tic->file_line) return;
  if (!FindWorkEntry(tic->file_name.view())) {
    DebugWait(rt::ErrorText() + "Error Getting " + tic->file_name.str());
    return;
  }
  HandleTic(run, tic_name, *tic);
}

}  // namespace

void ProcessTicFiles(RunState& run) {
  rt::Queue<TicNameEntry> tic_names;
  CollectTicNames(tic_names);
  if (tic_names.Count() == 0) {
    DebugWait("No TIC files - Press a key");
    return;
  }
  DropTicEntries();
  SortWorkQueueByName();
  for (const TicNameEntry& entry : tic_names.Entries()) {
    ProcessTic(run, entry.TicName.str());
    // The TIC buffer holds an area only while that TIC's own file is being placed.
    TIC = TicRecord{};
  }
  tic_names.Free();
}

}  // namespace kv
