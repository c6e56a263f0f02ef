// The placement journal: what a placement is about to do, on disk, so a killed run is undone at the next start.
#include "engine/placement_journal.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/file_problem.h"
#include "runtime/dos_view.h"
#include "runtime/errors.h"
#include "runtime/host_calls.h"
#include "runtime/host_files.h"
#include "runtime/strings.h"
#include "runtime/text_file.h"

namespace kv {
namespace {

namespace host = rt::host;

// A note is a few lines and one entry; anything larger is not a note of ours.
constexpr off_t kLargestNote = 64 * 1024;
constexpr std::string_view kMagic = "KVPLACE1";
constexpr size_t kHashBytes = 16;

// Set by a fault-injection test for every run of its process, so it belongs to no one run.
PlacementStepWatcher& Watcher() {
  static PlacementStepWatcher watcher = nullptr;
  return watcher;
}

std::string HostPathHere() {
  const std::optional<std::string> dir = rt::Dos().HostPath(rt::Dos().CurrentDirectory());
  return dir ? host::Join(*dir, kJournalHostName) : std::string();
}

std::string HashOf(std::string_view body) {
  unsigned char hash[kHashBytes];
  crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(body.data()), body.size(), nullptr, 0);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned char byte : hash) {
    text.push_back(kHex[byte >> 4]);
    text.push_back(kHex[byte & 15]);
  }
  return text;
}

std::string NoteText(const PlacementNote& note) {
  std::string body = "listing=" + note.listing + "\n";
  body += "before=" + std::to_string(note.size_before) + "\n";
  body += "source=" + note.source + "\n";
  body += "target=" + note.target + "\n";
  body += "entry=" + std::to_string(note.entry.size()) + "\n" + note.entry;
  return std::string(kMagic) + " " + std::to_string(body.size()) + " " + HashOf(body) + "\n" + body;
}

// Reads a decimal number that is all of text.
std::optional<uint64_t> StrictNumber(std::string_view text) {
  uint64_t value = 0;
  if (text.empty() || text.size() > 19) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Takes "key=value\n" off the front of rest.
std::optional<std::string> Field(std::string_view& rest, std::string_view key) {
  const size_t end = rest.find('\n');
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view line = rest.substr(0, end);
  if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != '=') return std::nullopt;
  rest.remove_prefix(end + 1);
  return std::string(line.substr(key.size() + 1));
}

std::optional<PlacementNote> ParseNote(std::string_view text) {
  const size_t header_end = text.find('\n');
  if (header_end == std::string_view::npos) return std::nullopt;
  const std::string_view header = text.substr(0, header_end);
  const size_t first = header.find(' ');
  const size_t second = first == std::string_view::npos ? first : header.find(' ', first + 1);
  if (second == std::string_view::npos || header.substr(0, first) != kMagic) return std::nullopt;
  const std::optional<uint64_t> length = StrictNumber(header.substr(first + 1, second - first - 1));
  const std::string_view after = text.substr(header_end + 1);
  if (!length || *length > after.size()) return std::nullopt;
  std::string_view body = after.substr(0, *length);
  if (header.substr(second + 1) != HashOf(body)) return std::nullopt;
  PlacementNote note;
  const std::optional<std::string> listing = Field(body, "listing");
  const std::optional<std::string> before = listing ? Field(body, "before") : std::nullopt;
  const std::optional<std::string> source = before ? Field(body, "source") : std::nullopt;
  const std::optional<std::string> target = source ? Field(body, "target") : std::nullopt;
  const std::optional<std::string> entry = target ? Field(body, "entry") : std::nullopt;
  if (!entry) return std::nullopt;
  const std::optional<uint64_t> size_before = StrictNumber(*before);
  const std::optional<uint64_t> entry_size = StrictNumber(*entry);
  if (!size_before || !entry_size || *entry_size != body.size() || listing->empty() || source->empty()) {
    return std::nullopt;
  }
  note.listing = *listing;
  note.size_before = *size_before;
  note.source = *source;
  note.target = *target;
  note.entry = std::string(body);
  return note;
}

std::optional<std::string> ReadWhole(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  std::string text(static_cast<size_t>(st.st_size), '\0');
  const ssize_t got = ::pread(fd, text.data(), text.size(), 0);
  if (got < 0) return std::nullopt;
  text.resize(static_cast<size_t>(got));
  return text;
}

std::string BaseName(std::string_view dos_path) {
  const size_t slash = dos_path.rfind('\\');
  return std::string(slash == std::string_view::npos ? dos_path : dos_path.substr(slash + 1));
}

// Whether a regular file (not a link) stands at the host path.
bool RegularFileAt(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// How the listing's bytes from the size before relate to the noted entry.
enum class EntryState {
  kAbsent,    // nothing was written from there
  kLast,      // the listing ends with the entry or with a first part of it
  kFollowed,  // the whole entry, and other lines after it
  kForeign,   // other bytes: not this placement's entry
};

EntryState StateOf(const PlacementNote& note, const std::string& listing_host, uint64_t size) {
  if (size == note.size_before) return EntryState::kAbsent;
  if (size < note.size_before || note.entry.empty()) return EntryState::kForeign;
  const uint64_t compared = std::min<uint64_t>(size - note.size_before, note.entry.size());
  const int fd = ::open(listing_host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return EntryState::kForeign;
  std::string bytes(static_cast<size_t>(compared), '\0');
  const ssize_t got = ::pread(fd, bytes.data(), bytes.size(), static_cast<off_t>(note.size_before));
  ::close(fd);
  if (got != static_cast<ssize_t>(bytes.size()) || note.entry.compare(0, bytes.size(), bytes) != 0) {
    return EntryState::kForeign;
  }
  return size - note.size_before <= note.entry.size() ? EntryState::kLast : EntryState::kFollowed;
}

// Opens the listing deny-write, so that no program of ours adds to it while it is looked at, and
// cuts the entry off when it is the listing's last bytes. The state found, or nullopt when the
// listing cannot be opened.
std::optional<EntryState> CutEntryIfLast(const PlacementNote& note) {
  const std::optional<rt::DosView::Location> where = rt::Dos().Locate(note.listing);
  if (!where || !where->exists) return std::nullopt;
  rt::TextFile listing;
  if (!listing.Open(note.listing, rt::open_mode::kReadWriteDenyWrite) || listing.ReadOnly()) return std::nullopt;
  EntryState state = StateOf(note, where->host, listing.Size());
  if (state == EntryState::kLast && !listing.Truncate(note.size_before)) state = EntryState::kForeign;
  listing.Close();
  return state;
}

// The entry names the file by its first bytes, after the line end that may close a torn line.
bool EntryNames(const PlacementNote& note, std::string_view name) {
  std::string_view entry = note.entry;
  if (entry.substr(0, 2) == "\r\n") entry.remove_prefix(2);
  if (!rt::EqualsNoCase(entry.substr(0, name.size()), name)) return false;
  return entry.size() > name.size() && (entry[name.size()] == ' ' || entry[name.size()] == '\r');
}

// The host places of the note's files once proven to be this directory's placement: the source
// a file of the processing directory that the entry names, the target of the same name, each
// inside the drives.
struct Places {
  std::string source;
  std::string target;  // "" when the file stays
};

std::optional<Places> ProvePlaces(const PlacementNote& note, const std::string& journal_host) {
  const std::string name = BaseName(note.source);
  if (!EntryNames(note, name)) return std::nullopt;
  const std::optional<rt::DosView::Location> source = rt::Dos().Locate(note.source);
  if (!source || host::Canonical(host::ParentOf(source->host)) != host::Canonical(host::ParentOf(journal_host))) {
    return std::nullopt;
  }
  Places places{source->host, ""};
  if (note.target.empty()) return places;
  if (!rt::EqualsNoCase(BaseName(note.target), name)) return std::nullopt;
  const std::optional<rt::DosView::Location> target = rt::Dos().Locate(note.target);
  if (!target) return std::nullopt;
  places.target = target->host;
  return places;
}

// The replay's actions on a proven note; each adds its text to done.
void FinishPlacement(const PlacementNote& note, const Places& places, std::vector<std::string>& done) {
  if (!places.target.empty()) {
    const std::string hidden = host::HiddenMoveCopy(places.target);
    if (RegularFileAt(hidden) && host::Unlink(hidden.c_str()) == 0) {
      done.push_back("Removed the unfinished copy for " + note.target);
    }
  }
  const bool at_source = RegularFileAt(places.source);
  const bool at_target = !places.target.empty() && RegularFileAt(places.target);
  if (!at_source) return;  // moved: the entry stands
  if (at_target) {
    // The target is linked only once the copy is whole and on disk; the source's removal was cut off.
    if (host::SameContents(places.source, places.target) && host::Unlink(places.source.c_str()) == 0) {
      done.push_back("Completed the interrupted move of " + note.source);
    } else {
      done.push_back("Could not complete the interrupted move of " + note.source + ": " + note.target + " differs");
    }
    return;
  }
  const std::optional<EntryState> state = CutEntryIfLast(note);
  if (!state) {
    done.push_back("Could not undo the interrupted entry in " + note.listing + ": " + rt::ErrorText());
  } else if (*state == EntryState::kLast) {
    done.push_back("Undid the interrupted entry of " + note.source);
  } else if (*state == EntryState::kForeign) {
    done.push_back("The noted entry is not in " + note.listing + ", nothing undone");
  } else if (*state == EntryState::kFollowed && !note.target.empty()) {
    // Lines after the entry are another program's: the entry stays and the file follows it.
    if (rt::TextFile::Move(note.source, note.target)) {
      done.push_back("Completed the interrupted placement of " + note.source);
    } else {
      done.push_back("Could not complete the interrupted move of " + note.source + ": " + rt::ErrorText());
    }
  }
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string all;
  for (const std::string& text : texts) all += (all.empty() ? "" : "; ") + text;
  return all;
}

}  // namespace

// Opened without following a link or waiting on a FIFO; anything but a small regular file is refused.
// The journal found (or refused) stays the run's own until Replay looks again, so that the
// placements of a run look up no path.
bool PlacementJournal::OpenHere(bool create) {
  if (fd_ >= 0 || !refusal_.empty()) return fd_ >= 0;
  const std::string path = HostPathHere();
  if (path.empty()) return false;
  const int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT : 0);
  const int fd = host::Open(path.c_str(), flags, 0660);
  if (fd < 0) {
    if (errno == ENOENT && !create) return false;
    host_path_ = path;
    refusal_ = std::strerror(errno);
    return false;
  }
  struct stat st {};
  host_path_ = path;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kLargestNote) {
    ::close(fd);
    refusal_ = S_ISREG(st.st_mode) ? "too large for a journal" : "not a regular file";
    return false;
  }
  fd_ = fd;
  return true;
}

void PlacementJournal::Release() {
  if (fd_ >= 0) ::close(fd_);
  host_path_.clear();
  fd_ = -1;
  refusal_.clear();
}

bool PlacementJournal::Write(const PlacementNote& note, NoteDurability durability) {
  if (!OpenHere(true)) {
    rt::SetError(rt::err::kAccessDenied, host_path_ + (refusal_.empty() ? "" : ": " + refusal_));
    return false;
  }
  const std::string text = NoteText(note);
  // A note is written over the one before, so that no kill finds the journal empty or cut; the
  // length and hash of its body tell a whole note from one a crash of the host tore. fdatasync
  // still writes the size that reading the note back needs; only the times are skipped.
  const bool written = host::WriteAt(fd_, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()) &&
                       (durability == NoteDurability::kCached || host::Fdatasync(fd_) == 0);
  if (!written) rt::SetErrorFromErrno(errno ? errno : EIO, host_path_);
  return written;
}

// Only the run's journal can hold a note: Replay opened the one a killed run left, Write makes it.
void PlacementJournal::Clear() {
  if (fd_ >= 0) host::Ftruncate(fd_, 0);
}

void PlacementJournal::Close() {
  if (fd_ >= 0) host::Unlink(host_path_.c_str());
  Release();
}

std::string PlacementJournal::Replay() {
  Release();
  std::vector<std::string> done;
  if (!OpenHere(false)) {
    if (!refusal_.empty()) {
      done.push_back("Placement journal " + host_path_ + " refused (" + refusal_ + "), nothing undone");
    }
  } else if (const std::optional<std::string> text = ReadWhole(fd_); text && !text->empty()) {
    const std::optional<PlacementNote> note = ParseNote(*text);
    const std::optional<Places> places = note ? ProvePlaces(*note, host_path_) : std::nullopt;
    if (!note) {
      done.push_back("Placement journal " + host_path_ + " damaged, nothing undone");
    } else if (!places) {
      done.push_back("Placement journal names no placement of this directory, nothing undone: " + note->source);
    } else {
      FinishPlacement(*note, *places, done);
      Clear();
    }
  }
  const std::string all = Joined(done);
  for (const std::string& text : done) NoteFileProblem(text);
  return all;
}

bool UndoNotedEntry(const PlacementNote& note) {
  const std::optional<EntryState> state = CutEntryIfLast(note);
  return state && (*state == EntryState::kLast || *state == EntryState::kAbsent);
}

void WatchPlacementSteps(PlacementStepWatcher watcher) { Watcher() = watcher; }

void ReachPlacementStep(PlacementStep step) {
  if (Watcher() != nullptr) Watcher()(step);
}

}  // namespace kv
