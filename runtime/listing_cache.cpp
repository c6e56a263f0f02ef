// A bounded cache of host directory listings, so that case-insensitive name lookups stay cheap.
#include "runtime/listing_cache.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "runtime/host_files.h"
#include "runtime/strings.h"

namespace rt::host {
namespace {

// Trying a spelling that is not there costs about as much as reading this many directory entries.
constexpr size_t kEntriesPerTry = 24;
// Names with more letters than this are always looked up in the listing.
constexpr size_t kMaxTriedLetters = 16;

int64_t Nanoseconds(const timespec& when) { return int64_t{when.tv_sec} * 1'000'000'000 + when.tv_nsec; }

int64_t Now() {
  timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);  // the clock file times come from
  return Nanoseconds(now);
}

bool SameDirectory(const auto& listing, const struct stat& st) {
  return listing.device == st.st_dev && listing.inode == st.st_ino;
}

bool Unchanged(const auto& listing, const struct stat& st) {
  return SameDirectory(listing, st) && listing.modified_ns == Nanoseconds(st.st_mtim) &&
         listing.changed_ns == Nanoseconds(st.st_ctim);
}

class OpenDir {
 public:
  explicit OpenDir(DIR* dir) : dir_(dir) {}
  ~OpenDir() { if (dir_ != nullptr) ::closedir(dir_); }
  OpenDir(const OpenDir&) = delete;
  OpenDir& operator=(const OpenDir&) = delete;
  DIR* get() const { return dir_; }

 private:
  DIR* dir_;
};

}  // namespace

ListingCache::ListingCache(std::chrono::nanoseconds trust_after, bool use_watches)
    : trust_after_(trust_after), use_watches_(use_watches) {}

uint64_t ListingCache::Reads() const {
  std::lock_guard lock(mutex_);
  return reads_;
}

void ListingCache::UseWatches() {
  std::lock_guard lock(mutex_);
  use_watches_ = true;
}

void ListingCache::Distrust(Listing& listing) {
  listing.trusted = false;
  listing.spellings.clear();  // its size still tells what a lookup there costs
}

void ListingCache::Forget(const std::string& dir) {
  std::lock_guard lock(mutex_);
  for (Listing& listing : listings_) {
    // A watched listing learns of the change from the change notices already queued.
    if (listing.dir == dir && listing.watch < 0) Distrust(listing);
  }
}

void ListingCache::FollowChanges() {
  if (use_watches_) watches_.Drain([this](const DirWatches::Change& change) { Apply(change); });
}

void ListingCache::Apply(const DirWatches::Change& change) {
  using Change = DirWatches::Change;
  for (Listing& listing : listings_) {
    if (change.kind != Change::kLostAll && listing.watch != change.watch) continue;
    if (change.kind == Change::kLostAll || change.kind == Change::kLost) {
      listing.watch = -1;
      Distrust(listing);
      continue;
    }
    if (!listing.trusted) continue;
    const std::string name(change.name);
    std::vector<std::string>& spellings = listing.spellings[Upper(name)];
    auto at = std::lower_bound(spellings.begin(), spellings.end(), name);
    const bool present = at != spellings.end() && *at == name;
    if (change.kind == Change::kAdded && !present) {
      spellings.insert(at, name);
      ++listing.names;
    } else if (change.kind == Change::kRemoved && present) {
      spellings.erase(at);
      --listing.names;
    }
    if (spellings.empty()) listing.spellings.erase(Upper(name));
  }
}

ListingCache::Listing* ListingCache::Find(const std::string& dir) {
  auto it = std::find_if(listings_.begin(), listings_.end(), [&](const Listing& l) { return l.dir == dir; });
  if (it == listings_.end()) return nullptr;
  listings_.splice(listings_.begin(), listings_, it);
  return &listings_.front();
}

void ListingCache::Drop(std::list<Listing>::iterator it) {
  const int watch = it->watch;
  listings_.erase(it);
  if (watch < 0) return;
  const bool shared = std::any_of(listings_.begin(), listings_.end(), [&](const Listing& l) { return l.watch == watch; });
  if (!shared) watches_.Stop(watch);
}

void ListingCache::Keep(Listing listing) {
  // The new listing first, so that a watch it shares with the old one stays.
  listings_.push_front(std::move(listing));
  const std::string& dir = listings_.front().dir;
  auto old = std::find_if(std::next(listings_.begin()), listings_.end(), [&](const Listing& l) { return l.dir == dir; });
  if (old != listings_.end()) Drop(old);
  if (listings_.size() > kDirectories) Drop(std::prev(listings_.end()));
}

std::optional<std::string> ListingCache::Match(const std::string& dir, std::string_view name, mode_t* mode) {
  // The exact spelling wins whenever it exists, so one lstat settles that case; its absence
  // proves nothing, as another spelling may exist.
  struct stat st;
  if (mode != nullptr) *mode = 0;
  if (::lstat(Join(dir, name).c_str(), &st) == 0) {
    if (mode != nullptr) *mode = st.st_mode;
    return std::string(name);
  }
  if (errno != ENOENT) return std::nullopt;
  std::optional<std::string> found = MatchOtherSpelling(dir, name);
  if (found && mode != nullptr && ::lstat(Join(dir, *found).c_str(), &st) == 0) *mode = st.st_mode;
  return found;
}

std::optional<std::string> ListingCache::MatchOtherSpelling(const std::string& dir, std::string_view name) {
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;

  std::lock_guard lock(mutex_);
  FollowChanges();
  size_t directory_size = 0;
  if (Listing* cached = Find(dir); cached != nullptr && SameDirectory(*cached, st)) {
    if (cached->trusted && (cached->watch >= 0 || Unchanged(*cached, st))) {
      auto found = cached->spellings.find(Upper(name));
      if (found == cached->spellings.end()) return std::nullopt;
      return found->second.front();
    }
    directory_size = cached->names;
  }
  Probe probe = TrySpellings(dir, name, directory_size);
  if (probe.decided) return probe.match;
  return Read(dir, name);
}

ListingCache::Probe ListingCache::TrySpellings(const std::string& dir, std::string_view name,
                                               size_t directory_size) const {
  std::vector<size_t> letters;
  for (size_t i = 0; i < name.size(); ++i) {
    const char upper = UpperChar(name[i]);
    if (upper >= 'A' && upper <= 'Z') letters.push_back(i);
  }
  if (letters.size() > kMaxTriedLetters) return {};
  const size_t spellings = size_t{1} << letters.size();
  if (spellings * kEntriesPerTry > directory_size) return {};
  // Counting up with the first letter as the highest bit (0 = upper case) visits the spellings in
  // byte order, so the first one that exists is the one to use.
  std::string spelling(name);
  for (size_t n = 0; n < spellings; ++n) {
    for (size_t bit = 0; bit < letters.size(); ++bit) {
      char& c = spelling[letters[bit]];
      const bool lower = (n >> (letters.size() - 1 - bit)) & 1;
      c = static_cast<char>(UpperChar(c) + (lower ? 'a' - 'A' : 0));
    }
    if (spelling == name) continue;  // already known to be missing
    struct stat st;
    if (::lstat(Join(dir, spelling).c_str(), &st) == 0) return {true, spelling};
    if (errno != ENOENT) return {};  // let the listing decide
  }
  return {true, std::nullopt};
}

std::optional<std::string> ListingCache::Read(const std::string& dir, std::string_view name) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  OpenDir listing(::fdopendir(fd));
  if (listing.get() == nullptr) {
    ::close(fd);
    return std::nullopt;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) return std::nullopt;
  Listing read;
  read.dir = dir;
  read.device = st.st_dev;
  read.inode = st.st_ino;
  read.modified_ns = Nanoseconds(st.st_mtim);
  read.changed_ns = Nanoseconds(st.st_ctim);
  // Watched before reading, so that any change from here on is noticed. Unwatched, the times
  // taken before reading must be old: a later change gives the directory other times unless it
  // falls within the tick of those times.
  read.watch = use_watches_ ? watches_.Watch(fd) : -1;
  const int64_t trusted_until = Now() - trust_after_.count();
  read.trusted = read.watch >= 0 || (read.modified_ns <= trusted_until && read.changed_ns <= trusted_until);
  ++reads_;

  std::optional<std::string> best;
  bool failed = false;
  while (true) {
    errno = 0;
    const dirent* entry = ::readdir(listing.get());
    if (entry == nullptr) {
      failed = errno != 0;
      break;
    }
    const std::string_view candidate = entry->d_name;
    ++read.names;
    if (EqualsNoCase(candidate, name) && (!best || candidate < *best)) best = std::string(candidate);
    if (read.trusted) read.spellings[Upper(candidate)].emplace_back(candidate);
  }
  if (failed || read.names > kMaxNames) Distrust(read);
  for (auto& [upper, spellings] : read.spellings) std::sort(spellings.begin(), spellings.end());
  Keep(std::move(read));
  return best;
}

ListingCache& Listings() {
  // Never destroyed: lookups may still run while the program ends.
  static ListingCache* cache = new ListingCache(ListingCache::kTrustAfter, false);
  return *cache;
}

void ForgetListings(const std::string& path) {
  Listings().Forget(ParentOf(path));
  Listings().Forget(path);
}

}  // namespace rt::host
