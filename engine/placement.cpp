// The placement step: finish a file's description, list it, move it and take it off WorkQueue.
#include "engine/placement.h"

#include <set>
#include <string>

#include "engine/archiver_commands.h"
#include "engine/description_lines.h"
#include "engine/destination.h"
#include "engine/file_problem.h"
#include "engine/gif_info.h"
#include "engine/iso_rename.h"
#include "engine/listing_entry.h"
#include "engine/listing_writer.h"
#include "engine/progress.h"
#include "engine/work_queue.h"
#include "runtime/dates.h"
#include "runtime/dos_view.h"
#include "runtime/errors.h"
#include "runtime/text_file.h"
#include "shell/globals.h"
#include "shell/messages.h"

namespace kv {
namespace {

std::set<std::string>& FailedPlacements() {
  static std::set<std::string> names;
  return names;
}

void DropLinesBeyondLimit() {
  while (DescriptionLineQueue.Count() > CON.MAXLINES) {
    DescriptionLineQueue.Get(DescriptionLineQueue.Count());
    DescriptionLineQueue.Delete();
  }
}

// Today as mm-dd-yyyy with a blank for a leading zero of the month.
std::string TodayForEntry() {
  std::string today = rt::FormatMmDdYyyy(rt::Today());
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
  if (CON.ADDIMAGEINFO == 1 && WorkQueue.buffer.EntryExt == "GIF" && CurrentPass < 5) ReadGifImageInfo();
  if (CON.ADDDIZ == 1 && CON.ADDTAGTODIZ == 0) AddDescriptionToArchive(true);
  if (!CON.ADDTAGLINE.blank()) WrapDescriptionLines(CON.ADDTAGLINE.view());
  if (CON.ADDDIZ == 1 && CON.ADDTAGTODIZ == 1) AddDescriptionToArchive(false);
  DropLinesBeyondLimit();
  if (CON.SETDATE == "T") WorkQueue.buffer.EntryDate = TodayForEntry();
  DebugNote("Formatting Edit Table");
  ReflowDescriptionLines();
}

// Opens the destination listing and appends the entry; false when the entry was not written.
bool WriteEntry(const Destination& destination) {
  if (destination.listing.size() > ListingFileName.size()) {
    ReportFileProblem("Listing name too long, file not listed: " + destination.listing, destination.listing,
                      "is too long for a listing name.", "File not listed.");
    return false;
  }
  ListingFileName = destination.listing;
  WorkTextFile.Close();
  PcbFile.Close();
  DebugNote("Adding description to " + ListingFileName.str());
  if (!OpenListing()) return false;
  const bool written = WriteListingLines(ListingLines(WorkQueue.buffer, CON.FORMAT[0]));
  PcbFile.Close();
  return written;
}

void MoveFile(const Destination& destination) {
  const std::string name = WorkQueue.buffer.EntryName.str();
  WorkTextFileName = name;
  if (rt::SameText(destination.path, CON.PROCESSDIR.view())) return;
  DebugNote("Moving file " + name + " to " + destination.path);
  if (CON.MOVE != "B" && CON.MOVE != "F") return;
  const std::string target = destination.path + "\\" + name;
  if (target.size() > DosPathBuffer.capacity()) {
    ReportFileProblem("Move target too long, file not moved: " + target, target, "is too long for a move target.",
                      "File not moved.");
    return;
  }
  DosPathBuffer = target;
  if (rt::Dos().Exists(DosPathBuffer.view())) {
    ReportFileProblem(target + " already exists.", target, "already exists.", "File not moved.");
    return;
  }
  WorkTextFile.Close();
  if (!rt::TextFile::Move(WorkTextFileName.clipped(), target)) {
    const std::string reason = rt::ErrorText();
    ReportFileProblem("File not moved to " + target + ": " + reason, target, reason, "File not moved.");
  }
}

void DeleteFromTable(const std::string& queue_name) {
  DebugNote("Deleting from Table");
  if (!DropWorkEntry(queue_name) && DebugLevel != 0) {
    ShowFileError("Deleting from Table");
  }
}

}  // namespace

void ForgetFailedPlacements() { FailedPlacements().clear(); }

bool PlacementFailed(std::string_view name) { return FailedPlacements().count(std::string(rt::Clip(name))) > 0; }

void AddFileWithDescription() {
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
  if (!WriteEntry(destination)) {
    FailedPlacements().insert(queue_name);
    return;
  }
  MoveFile(destination);
  DeleteFromTable(queue_name);
  RepaintCurrentWindow();
  TIC = TicRecord{};
  KEY = KeyRecord{};
}

}  // namespace kv
