// The placement journal: what a placement is about to do, on disk, so a killed run is undone at the next start.
#include "engine/placement_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

#include "runtime/dos_view.h"
#include "runtime/errors.h"
#include "runtime/strings.h"
#include "runtime/text_file.h"
#include "app/globals.h"

namespace kv {
namespace {

constexpr std::string_view kJournalFile = "KV_Place.JNL";
// The last line: a journal without it was cut by a kill before any entry was written.
constexpr std::string_view kEndLine = "end";

PlacementStepWatcher& Watcher() {
  static PlacementStepWatcher watcher = nullptr;
  return watcher;
}

std::optional<std::string> JournalHostPath() {
  const std::optional<rt::DosView::Location> where = rt::Dos().Locate(JournalName());
  if (!where) return std::nullopt;
  return where->host;
}

std::string NoteText(const PlacementNote& note) {
  std::string text = "listing=" + note.listing + "\n";
  text += "before=" + std::to_string(note.size_before) + "\n";
  if (note.size_after) text += "after=" + std::to_string(*note.size_after) + "\n";
  text += "source=" + note.source + "\n";
  text += "target=" + note.target + "\n";
  return text + std::string(kEndLine) + "\n";
}

std::optional<PlacementNote> ParseNote(const std::string& text) {
  PlacementNote note;
  bool ended = false;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line == kEndLine) {
      ended = true;
      break;
    }
    const size_t equals = line.find('=');
    if (equals == std::string::npos) return std::nullopt;
    const std::string key = line.substr(0, equals);
    const std::string value = line.substr(equals + 1);
    if (key == "listing") note.listing = value;
    if (key == "before") note.size_before = static_cast<uint64_t>(rt::ParseNumber(value));
    if (key == "after") note.size_after = static_cast<uint64_t>(rt::ParseNumber(value));
    if (key == "source") note.source = value;
    if (key == "target") note.target = value;
  }
  if (!ended || note.listing.empty() || note.source.empty()) return std::nullopt;
  return note;
}

std::optional<PlacementNote> ReadJournal() {
  const std::optional<std::string> host = JournalHostPath();
  if (!host) return std::nullopt;
  const int fd = ::open(host->c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char block[4096];
  for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;) text.append(block, static_cast<size_t>(got));
  ::close(fd);
  return ParseNote(text);
}

// Cuts the listing back to its size before the entry; false (error set) when it cannot be opened.
bool CutListingBack(const PlacementNote& note) {
  rt::TextFile listing;
  if (!listing.Open(note.listing, rt::open_mode::kReadWriteDenyWrite)) return false;
  const bool cut = listing.Size() <= note.size_before || listing.Truncate(note.size_before);
  listing.Close();
  return cut;
}

// Whether lines that are not the entry follow it: then cutting back would drop them.
bool OtherLinesFollowTheEntry(const PlacementNote& note) {
  if (!note.size_after) return false;
  rt::TextFile listing;
  if (!listing.Open(note.listing, rt::open_mode::kReadOnlyDenyNone)) return false;
  const bool more = listing.Size() > *note.size_after;
  listing.Close();
  return more;
}

}  // namespace

std::string JournalName() {
  const std::string config = ConfigFilePath.str();
  const size_t slash = config.rfind('\\');
  const std::string dir = slash == std::string::npos ? std::string() : config.substr(0, slash + 1);
  return dir + std::string(kJournalFile);
}

bool WriteJournal(const PlacementNote& note, NoteDurability durability) {
  const std::optional<std::string> host = JournalHostPath();
  if (!host) return false;
  const int fd = ::open(host->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    rt::SetErrorFromErrno(errno, JournalName());
    return false;
  }
  const std::string text = NoteText(note);
  // fdatasync still writes the size that reading the note back needs; only the times are skipped.
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                       (durability == NoteDurability::kCached || ::fdatasync(fd) == 0);
  if (!written) rt::SetErrorFromErrno(errno, JournalName());
  ::close(fd);
  return written;
}

void ClearJournal() {
  const std::optional<std::string> host = JournalHostPath();
  if (host) ::unlink(host->c_str());
}

std::string ReplayJournal() {
  const std::optional<PlacementNote> note = ReadJournal();
  if (!note) {
    ClearJournal();
    return "";
  }
  // Gone from where it was: moved after its entry was written, so the entry stands.
  if (!rt::Dos().Exists(note->source)) {
    ClearJournal();
    return "";
  }
  std::string done;
  if (OtherLinesFollowTheEntry(*note)) {
    if (note->target.empty() || rt::TextFile::Move(note->source, note->target)) {
      done = "Completed the interrupted placement of " + note->source;
    } else {
      done = "Could not complete the interrupted move of " + note->source;
    }
  } else if (CutListingBack(*note)) {
    done = "Undid the interrupted entry of " + note->source;
  } else {
    done = "Could not undo the interrupted entry in " + note->listing;
  }
  ClearJournal();
  return done;
}

void WatchPlacementSteps(PlacementStepWatcher watcher) { Watcher() = watcher; }

void ReachPlacementStep(PlacementStep step) {
  if (Watcher() != nullptr) Watcher()(step);
}

}  // namespace kv
