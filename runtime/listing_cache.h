// A bounded cache of host directory listings, so that case-insensitive name lookups stay cheap.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

#include "runtime/dir_watches.h"

namespace rt::host {

// Finds the host name that stands for a name in a directory: the exact name when it exists,
// otherwise the first in byte order of the names equal to it ignoring letter case.
//
// A cached listing answers only while it provably shows the directory as it is. On a local file
// system the kernel reports every change of a watched directory (DirWatches) and the listing
// follows them. Elsewhere it needs the same device and inode, the same modification and change
// times (to the nanosecond), and those times must have been trust_after old when the listing was
// read: a younger directory may change again within the same timestamp tick without its times
// showing it. Where no listing can be trusted and the directory is large, the spellings of the
// name are tried one by one instead of reading the whole directory again.
class ListingCache {
 public:
  static constexpr std::chrono::nanoseconds kTrustAfter = std::chrono::seconds(2);
  static constexpr size_t kDirectories = 16;    // the least recently used listing goes first
  static constexpr size_t kMaxNames = 1 << 18;  // a larger directory is never kept

  explicit ListingCache(std::chrono::nanoseconds trust_after = kTrustAfter, bool use_watches = true);

  // nullopt when there is no such name or dir cannot be read. With mode, the lstat() mode of the
  // entry found (0 when none is).
  std::optional<std::string> Match(const std::string& dir, std::string_view name, mode_t* mode = nullptr);
  // This process changed dir: a listing that no watch keeps up to date is read again next time.
  void Forget(const std::string& dir);
  // How many times a whole directory was read so far.
  uint64_t Reads() const;
  // Lets change notices keep listings up to date from now on. Only a long-lived process gains by
  // it: every watch makes the process's exit wait while the kernel tears it down.
  void UseWatches();

 private:
  struct Listing {
    std::string dir;
    dev_t device = 0;
    ino_t inode = 0;
    int64_t modified_ns = 0;
    int64_t changed_ns = 0;
    size_t names = 0;      // the directory's size, to weigh reading it against trying spellings
    int watch = -1;        // the watch keeping it up to date, if any
    bool trusted = false;  // only then is spellings filled and used
    // Upper-case name -> the host spellings of it, in byte order.
    std::unordered_map<std::string, std::vector<std::string>> spellings;
  };
  struct Probe {
    bool decided = false;
    std::optional<std::string> match;
  };

  Listing* Find(const std::string& dir);  // moved to the front when found
  void Distrust(Listing& listing);
  void FollowChanges();
  void Apply(const DirWatches::Change& change);
  Probe TrySpellings(const std::string& dir, std::string_view name, size_t directory_size) const;
  std::optional<std::string> Read(const std::string& dir, std::string_view name);
  std::optional<std::string> MatchOtherSpelling(const std::string& dir, std::string_view name);
  void Keep(Listing listing);
  void Drop(std::list<Listing>::iterator it);  // stops its watch unless another listing shares it

  mutable std::mutex mutex_;
  const std::chrono::nanoseconds trust_after_;
  bool use_watches_;
  uint64_t reads_ = 0;
  std::list<Listing> listings_;  // most recently used first
  DirWatches watches_;
};

// The process's cache, used by MatchEntry; without watches until UseWatches.
ListingCache& Listings();

// This process created, removed or renamed the host entry at path: the listings of its directory
// and (for a directory) its own are read again.
void ForgetListings(const std::string& path);

}  // namespace rt::host
