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

namespace rt::host {

// Finds the host name that stands for a name in a directory: the exact name when it exists,
// otherwise the first in byte order of the names equal to it ignoring letter case.
//
// A cached listing answers only while the directory is provably unchanged: the same device and
// inode, the same modification and change times (to the nanosecond), and those times were at least
// trust_after old when the listing was read. A younger directory may change again within the same
// timestamp tick without its times showing it, so its listing is never reused. Where no listing
// can be trusted and the directory is large, the few spellings of the name are tried one by one
// instead of reading the whole directory again.
class ListingCache {
 public:
  static constexpr std::chrono::nanoseconds kTrustAfter = std::chrono::seconds(2);
  static constexpr size_t kDirectories = 16;  // the least recently used listing goes first
  static constexpr size_t kMaxNames = 1 << 18;  // a larger directory is never kept

  explicit ListingCache(std::chrono::nanoseconds trust_after = kTrustAfter);

  // nullopt when there is no such name or dir cannot be read.
  std::optional<std::string> Match(const std::string& dir, std::string_view name);
  // This process changed dir: its listing is read again next time.
  void Forget(const std::string& dir);
  void SetTrustAfter(std::chrono::nanoseconds trust_after);
  // How many times a whole directory was read so far.
  uint64_t Reads() const;

 private:
  struct Listing {
    std::string dir;
    dev_t device = 0;
    ino_t inode = 0;
    int64_t modified_ns = 0;
    int64_t changed_ns = 0;
    size_t names = 0;      // the directory's size when it was read, to weigh reading against trying
    bool trusted = false;  // only then is first_by_upper filled and used
    std::unordered_map<std::string, std::string> first_by_upper;
  };
  struct Probe {
    bool decided = false;
    std::optional<std::string> match;
  };

  Listing* Find(const std::string& dir);  // moved to the front when found
  Probe TrySpellings(const std::string& dir, std::string_view name, size_t directory_size) const;
  std::optional<std::string> Read(const std::string& dir, std::string_view name);
  void Keep(Listing listing);

  mutable std::mutex mutex_;
  std::chrono::nanoseconds trust_after_;
  uint64_t reads_ = 0;
  std::list<Listing> listings_;  // most recently used first
};

// The process's cache, used by MatchEntry.
ListingCache& Listings();

// This process created, removed or renamed the host entry at path: the listings of its directory
// and (for a directory) its own are read again.
void ForgetListings(const std::string& path);

}  // namespace rt::host
