// Loading a directory's files into a work queue and dropping the files a listing names already.
#include "engine/directory_load.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "engine/listing_writer.h"
#include "engine/not_found_pass.h"
#include "engine/progress.h"
#include "engine/work_queue.h"
#include "runtime/dates.h"
#include "runtime/dos_view.h"
#include "runtime/errors.h"
#include "runtime/settings.h"
#include "runtime/strings.h"
#include "app/globals.h"
#include "app/messages.h"

namespace kv {
namespace {

// Fills a work queue from a directory scan, and removes from the queue the files that the default
// listing names already. LoadFileList collects matches in a local DirectoryEntry queue, sorts them
// by name and copies the leading bytes of each into the caller's queue. DropAlreadyListedFiles
// works on the global WorkQueue instead, reading the listing through the shared PcbFile and its
// PCB record.
constexpr size_t kBytesWidth = 10;

void DebugBox(std::string_view line1, std::string_view line2) {
  MessageLines.MessageLine1 = line1;
  MessageLines.MessageLine2 = line2;
  ShowMessage();
}

// The size in decimal, right-aligned in 10 columns; only the last 10 digits of a longer one.
std::string FileBytesText(uint64_t size) {
  std::string digits = std::to_string(size);
  if (digits.size() > kBytesWidth) digits.erase(0, digits.size() - kBytesWidth);
  return std::string(kBytesWidth - digits.size(), ' ') + digits;
}

DirectoryEntry MakeEntry(const rt::DirEntry& found) {
  DirectoryEntry entry{};
  entry.FileLine = found.name;
  // The extension starts after the first dot and keeps at most three characters, so "A.TAR.GZ"
  // gives "TAR".
  const size_t dot = found.name.find('.');
  if (dot != std::string::npos) entry.FileExtn = std::string_view(found.name).substr(dot + 1, 3);
  entry.FileBytes = FileBytesText(found.size);
  entry.FileDate = rt::FormatMmDdYyyy(rt::UnpackDosDate(found.date));
  entry.FileTime = rt::FormatHhMm(rt::UnpackDosTime(found.time));
  // The cap keeps a size above INT32_MAX from turning negative in the signed 32-bit field;
  // FileBytes still shows up to ten digits of the real size.
  entry.DirRawSize = static_cast<int32_t>(std::min<uint64_t>(found.size, INT32_MAX));
  entry.DirRawDate = static_cast<int16_t>(found.date);
  entry.DirRawTime = static_cast<int16_t>(found.time);
  entry.DirRawAttribute = found.attributes;
  return entry;
}

// False (error set) when the directory could not be read; one without a match is not an error.
bool LoadFileListAddEntries(rt::Queue<DirectoryEntry>& directory, std::string_view pattern, bool debug) {
  directory.Free();
  const std::string cut(rt::Clip(pattern).substr(0, kPatternWidth));
  if (debug) DebugBox("", cut);
  rt::DirSearch search;
  if (!search.First(cut)) {
    const int code = rt::ErrorCode();
    return code == rt::err::kNoMoreFiles || code == rt::err::kFileNotFound || code == rt::err::kPathNotFound;
  }
  do {
    const rt::DirEntry& found = search.Entry();
    if ((found.attributes & rt::attr::kDirectory) != 0 || found.size == 0) continue;
    directory.buffer = MakeEntry(found);
    directory.Add();
  } while (search.Next());
  directory.Sort(rt::ByField(&DirectoryEntry::FileLine));
  return true;
}

bool ListsNotFoundMarker(const PcbRecord& line) { return rt::Clip(line.FILEDESC.view()) == NotFoundMarker; }

}  // namespace

bool LoadFileList(rt::Queue<WorkEntry>& queue, std::string_view pattern) {
  const bool debug = rt::Config().Switch("/DEBUG");
  rt::Queue<DirectoryEntry> directory;
  if (!LoadFileListAddEntries(directory, pattern, debug)) return false;
  if (directory.Count() == 0) {
    if (debug) DebugBox("", "No files found.");
    return true;
  }
  for (const DirectoryEntry& entry : directory.Entries()) {
    std::memcpy(static_cast<void*>(&queue.buffer), &entry, sizeof(WorkEntry));
    queue.Add();
    if (debug) DebugBox("Adding to queue:", rt::ErrorCode() == 0 ? "" : rt::ErrorText());
  }
  return true;
}

bool DropAlreadyListedFiles() {
  SortWorkQueueByName();
  PcbFile.Close();
  // A name that does not fit would open (or create) another file than the default listing; the
  // placement step reports it for every file it would list there.
  if (CON.DEFAULTLISTING.clipped().size() > kListingNameWidth) return true;
  const FString<kListingNameWidth> listing(CON.DEFAULTLISTING.view());
  if (!PcbFile.Open(listing.clipped(), rt::open_mode::kReadWriteDenyWrite)) {
    const int code = rt::ErrorCode();
    if (DebugLevel != 0) {
      ShowDebugLine("Error Opening " + std::string(listing.view()) + " " + rt::ErrorText());
      WaitForKey();
    }
    if (code == rt::err::kFileNotFound) {
      PcbFile.Create(listing.clipped());
      return true;
    }
    // A name that can never be a listing (blank, a directory) fails at each placement instead.
    const std::optional<rt::DosView::Location> where = rt::Dos().Locate(listing.clipped());
    const bool listing_there = where && where->exists && !where->directory;
    if (listing_there) rt::SetError(code, listing.clipped());
    return !listing_there;
  }
  PcbFile.SetToStart();
  PcbRecord line;
  while (PcbFile.Next(line)) {
    DebugNote("Comparing " + std::string(line.FILENAME.view()));
    if (line.FILENAME.blank() || line.FILENAME.view().find('.') == std::string_view::npos) continue;
    if (CON.RECHECKNOTFOUND == 1 && ListsNotFoundMarker(line)) continue;
    DebugNote("Checking file " + std::string(line.FILENAME.view()));
    DropWorkEntry(line.FILENAME.view());
    DebugNote("Error " + (rt::ErrorCode() == 0 ? std::string() : rt::ErrorText()));
  }
  // The listing is shared with the BBS: it is not held past the scan.
  PcbFile.Close();
  return true;
}

}  // namespace kv
