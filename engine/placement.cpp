// The placement step: finish a file's description, list it, move it and take it off WorkQueue.
#include "engine/placement.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/archiver_commands.h"
#include "engine/description_lines.h"
#include "engine/destination.h"
#include "engine/file_problem.h"
#include "engine/gif_info.h"
#include "engine/iso_rename.h"
#include "engine/listing_entry.h"
#include "engine/listing_writer.h"
#include "engine/placement_journal.h"
#include "engine/progress.h"
#include "engine/run_state.h"
#include "engine/work_queue.h"
#include "runtime/dates.h"
#include "runtime/dos_view.h"
#include "runtime/errors.h"
#include "runtime/text_file.h"
#include "app/globals.h"
#include "app/messages.h"

namespace kv {
namespace {

void DropLinesBeyondLimit() {
  while (DescriptionLineQueue.Count() > CON.MAXLINES) {
    DescriptionLineQueue.Get(DescriptionLineQueue.Count());
    DescriptionLineQueue.Delete();
  }
}

// Today as mm-dd-yyyy with a blank for a leading zero of the month.
std::string TodayForEntry() {
  std::string today = rt::FormatMmDdYyyy(rt::Today());
  // "01-05-1995" becomes " 1-05-1995", while "10-05-1995" stays as it is.
  if (today[0] == '0') today[0] = ' ';
  return today;
}

void AddDescriptionToArchive(bool wait_in_debug) {
  DebugNote("Formatting Edit Table");
  ReflowDescriptionLines();
  DebugNote("Writing FILE_ID.DIZ");
  if (wait_in_debug && DebugLevel != 0) WaitForKey();
  AddDizToArchive();
}

// The description as it will be listed; the archive's description file on the way.
void FinishDescription() {
  if (CON.FILTERGRAPHICS == 1) {
    DebugNote("Filtering Graphics");
    FilterGraphicsChars();
  }
  if (!CON.SPECIALFILTER.blank()) {
    DebugNote("Filtering Phrases");
    FilterPhrases();
  }
  // In pass 5 the GIF step has already read the image information into the queue before placing
  // the file, so reading it here too would repeat it.
  if (CON.ADDIMAGEINFO == 1 && WorkQueue.buffer.EntryExt == "GIF" && CurrentPass < 5) ReadGifImageInfo();
  // ADDTAGTODIZ decides on which side of the tag line the archive gets its description: 0 writes
  // it before the tag line is added, 1 after.
  if (CON.ADDDIZ == 1 && CON.ADDTAGTODIZ == 0) AddDescriptionToArchive(true);
  if (!CON.ADDTAGLINE.blank()) WrapDescriptionLines(CON.ADDTAGLINE.view());
  if (CON.ADDDIZ == 1 && CON.ADDTAGTODIZ == 1) AddDescriptionToArchive(false);
  // The limit comes after both archive steps, so it shortens the listing entry but not the
  // description already written to the archive.
  DropLinesBeyondLimit();
  if (CON.SETDATE == "T") WorkQueue.buffer.EntryDate = TodayForEntry();
  DebugNote("Formatting Edit Table");
  ReflowDescriptionLines();
}

// Where the file goes: "" when it stays (no move asked for, or the destination is the processing
// directory).
std::string MoveTarget(const Destination& destination) {
  if (rt::SameText(destination.path, CON.PROCESSDIR.view())) return "";
  if (CON.MOVE != "B" && CON.MOVE != "F") return "";
  return destination.path + "\\" + WorkQueue.buffer.EntryName.str();
}

// The journal note of this placement, before anything is written to the open listing.
PlacementNote NoteBeforeEntry(const Destination& destination) {
  PlacementNote note;
  note.listing = destination.listing;
  note.size_before = PcbFile.Size();
  const std::string name = WorkQueue.buffer.EntryName.str();
  const std::optional<std::string> source = rt::Dos().FullPath(name);
  note.source = source ? *source : name;
  const std::string target = MoveTarget(destination);
  const std::optional<std::string> full_target = target.empty() ? std::nullopt : rt::Dos().FullPath(target);
  note.target = full_target ? *full_target : target;
  return note;
}

// Writes the note to the journal; a failure is reported.
bool NoteInJournal(RunState& run, const PlacementNote& note, NoteDurability durability) {
  if (run.journal.Write(note, durability)) return true;
  ReportFileError(NotListed(), "Writing the placement journal");
  return false;
}

// Whether the next run drops the file whatever a kill leaves of this placement: the file stays
// where it is and the default listing, which every run drops its files by, takes the entry. Runs
// pass over listed names without a dot, and over not-found entries when those are checked again.
bool NextRunDropsIt(const PlacementNote& note) {
  if (!note.target.empty() || CON.RECHECKNOTFOUND == 1) return false;
  if (WorkQueue.buffer.EntryName.view().find('.') == std::string_view::npos) return false;
  const std::optional<std::string> default_listing = rt::Dos().FullPath(CON.DEFAULTLISTING.clipped());
  const std::optional<std::string> listing = rt::Dos().FullPath(note.listing);
  return default_listing && listing && rt::SameText(*default_listing, *listing);
}

// Appends the entry to the open listing with a note in the journal where a kill could otherwise
// list the file twice or keep half its entry, so that the next run can undo it. The note stays
// until the move is done; on a failure nothing stays. A file that stays and that the next run
// drops needs a note only while a kill can cut its entry between lines; the note is then one in
// the cache, as nothing but a kill is guarded against there. Any other note is on disk before the
// entry: otherwise a crash of the host could keep the entry of a file that never moved, and no
// note telling the next run to take it back.
bool WriteNotedEntry(RunState& run, PlacementNote& note) {
  const std::vector<PcbRecord> lines = ListingLines(WorkQueue.buffer, DescriptionLineQueue, run.layout);
  const bool dropped_next_run = NextRunDropsIt(note);
  if (dropped_next_run && lines.size() == 1) return WriteListingLines(run, note.listing, lines, note.size_before);
  note.entry = EntryBytes(lines);
  if (!NoteInJournal(run, note, dropped_next_run ? NoteDurability::kCached : NoteDurability::kOnDisk)) return false;
  ReachPlacementStep(PlacementStep::kJournalWritten);
  const bool written = WriteListingLines(run, note.listing, lines, note.size_before);
  if (!written) run.journal.Clear();
  return written;
}

// The move target, refused when it is too long or already taken, so that no entry is written for
// a file that could not move; "" (and true) when the file stays.
bool TargetFree(const Destination& destination, std::string& target) {
  target = MoveTarget(destination);
  if (target.empty()) return true;
  if (target.size() > DosPathBuffer.capacity()) {
    ReportFileProblem("Move target too long, file not moved: " + target, target, "is too long for a move target.",
                      "File not moved.");
    return false;
  }
  if (!rt::Dos().Exists(target)) return true;
  ReportFileProblem(target + " already exists. File not moved.", target, "already exists.", "File not moved.");
  // The processing directory in another spelling: the file is its own target and stays, listed.
  const std::optional<std::string> source = rt::Dos().HostPath(WorkQueue.buffer.EntryName.view());
  const bool itself = source && rt::Dos().HostPath(target) == source;
  target.clear();
  return itself;
}

// Opens the destination listing and appends the entry; false when the entry was not written.
bool WriteEntry(RunState& run, const Destination& destination, PlacementNote& note) {
  if (rt::Clip(destination.listing).empty()) {
    ReportFileProblem("No listing name, file not listed: " + WorkQueue.buffer.EntryName.str(),
                      WorkQueue.buffer.EntryName.str(), "has a blank listing name.", "File not listed.");
    return false;
  }
  if (destination.listing.size() > kListingNameWidth) {
    ReportFileProblem("Listing name too long, file not listed: " + destination.listing, destination.listing,
                      "is too long for a listing name.", "File not listed.");
    return false;
  }
  WorkTextFile.Close();
  PcbFile.Close();
  DebugNote("Adding description to " + destination.listing);
  if (!OpenListing(run, destination.listing)) return false;
  note = NoteBeforeEntry(destination);
  const bool written = WriteNotedEntry(run, note);
  PcbFile.Close();
  return written;
}

// Moves the file to its target (none: it stays); a failure is reported and takes the entry back
// off its listing, so that the file is placed again by the next run.
bool MoveFile(RunState& run, const std::string& target, const PlacementNote& note) {
  if (target.empty()) return true;
  const std::string name = WorkQueue.buffer.EntryName.str();
  DebugNote("Moving file " + name + " to " + target);
  DosPathBuffer = target;
  WorkTextFile.Close();
  if (rt::TextFile::Move(name, target)) return true;
  const std::string reason = rt::ErrorText();
  ReportFileProblem(name + " not moved to " + target + ": " + reason, target, reason, "File not moved.");
  // A note that could not be acted on stays for the next run to finish.
  if (UndoNotedEntry(note)) run.journal.Clear();
  return false;
}

void DeleteFromTable(const std::string& queue_name) {
  DebugNote("Deleting from Table");
  if (!DropWorkEntry(queue_name) && DebugLevel != 0) {
    ShowFileError("Deleting from Table");
  }
}

// A file that could not be placed leaves the queue and stays where it is, for the next run: a
// later pass must not list it under a description it was not meant to get.
void Fail(RunState& run, const std::string& queue_name) {
  run.failed_placements.insert(queue_name);
  DropWorkEntry(queue_name);
}

}  // namespace

void AddFileWithDescription(RunState& run) {
  std::string queue_name = WorkQueue.buffer.EntryName.str();
  FinishDescription();
  if (!CON.ADDFILE.blank()) {
    DebugNote("Adding File");
    AddFileToArchive();
  }
  if (CON.RENAMEISO == 1) {
    DebugNote("Checking Against ISO Standards");
    if (RenameToIso()) queue_name = WorkQueue.buffer.EntryName.str();
  }
  DebugNote("Checking for Keywords");
  const Destination destination = ChooseDestination();
  std::string target;
  PlacementNote note;
  if (!TargetFree(destination, target) || !WriteEntry(run, destination, note)) {
    Fail(run, queue_name);
    return;
  }
  ReachPlacementStep(PlacementStep::kEntryWritten);
  if (!MoveFile(run, target, note)) {
    Fail(run, queue_name);
    return;
  }
  ReachPlacementStep(PlacementStep::kMoved);
  run.journal.Clear();
  DeleteFromTable(queue_name);
  RepaintWindow(run.window);
  TIC = TicRecord{};
  KEY = KeyRecord{};
}

}  // namespace kv
