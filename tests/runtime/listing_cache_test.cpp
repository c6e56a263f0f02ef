// The listing cache: lookup rules on every path (watched, aged, young, spellings tried) and no stale answers.
#include "runtime/listing_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/child_process.h"

namespace {

using namespace std::chrono_literals;
using rt::host::ListingCache;

constexpr auto kShortTrust = 50ms;

// How a cache gets to trust a listing.
enum class Mode {
  kWatched,  // change notices
  kAged,     // no notices; the directory's times are older than the trust margin
  kYoung,    // no notices; the directory is always too young to be trusted
};

const char* ModeName(Mode mode) {
  switch (mode) {
    case Mode::kWatched: return "watched";
    case Mode::kAged: return "aged";
    case Mode::kYoung: return "young";
  }
  return "";
}

ListingCache MakeCache(Mode mode) {
  if (mode == Mode::kWatched) return ListingCache(kShortTrust, true);
  return ListingCache(mode == Mode::kAged ? std::chrono::nanoseconds(kShortTrust) : std::chrono::hours(1), false);
}

int64_t Nanoseconds(const timespec& when) { return int64_t{when.tv_sec} * 1'000'000'000 + when.tv_nsec; }

// Waits until the directory's times are twice the short trust margin old.
void Age(const std::string& dir) {
  while (true) {
    struct stat st;
    ASSERT_EQ(::stat(dir.c_str(), &st), 0);
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    const int64_t age = Nanoseconds(now) - std::max(Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim));
    if (age >= std::chrono::nanoseconds(2 * kShortTrust).count()) return;
    std::this_thread::sleep_for(10ms);
  }
}

class ListingCacheTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kv_listing_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void Touch(const std::string& name) const { std::ofstream(dir_ + "/" + name) << "x"; }

  // Changes the directory from another process, as another program would.
  void InChild(const std::function<void()>& change) const {
    ASSERT_EQ(kvtest::RunInChild([&] {
                change();
                return 0;
              }),
              0);
  }

  std::string dir_;
};

TEST_F(ListingCacheTest, ExactSpellingFirstThenFirstInByteOrder) {
  struct Lookup { const char* name; const char* found; };
  const Lookup lookups[] = {
      {"ab.c", "ab.c"},  // exact
      {"AB.C", "Ab.C"},  // "Ab.C" < "aB.c" < "ab.c"
      {"aB.C", "Ab.C"},
      {"ONLY.T", "only.t"},
      {"xy.z", nullptr},
  };
  struct Case { Mode mode; int fillers; uint64_t reads; };
  // A young directory is read for every lookup that the exact spelling does not settle, unless it
  // is large: with 2,000 other names, trying the few spellings of a short name costs less.
  const Case cases[] = {
      {Mode::kWatched, 0, 1}, {Mode::kAged, 0, 1}, {Mode::kYoung, 0, 8},
      {Mode::kWatched, 2000, 1}, {Mode::kAged, 2000, 1}, {Mode::kYoung, 2000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ModeName(c.mode)) + ", fillers " + std::to_string(c.fillers));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directory(dir_);
    for (const char* name : {"ab.c", "Ab.C", "aB.c", "only.t"}) Touch(name);
    for (int i = 0; i < c.fillers; ++i) Touch("filler" + std::to_string(i));
    if (c.mode == Mode::kAged) Age(dir_);
    ListingCache cache = MakeCache(c.mode);
    for (int round = 0; round < 2; ++round) {
      for (const Lookup& lookup : lookups) {
        SCOPED_TRACE(lookup.name);
        const std::optional<std::string> found = cache.Match(dir_, lookup.name);
        EXPECT_EQ(found.value_or("(none)"), lookup.found ? lookup.found : "(none)");
      }
    }
    EXPECT_EQ(cache.Reads(), c.reads);
  }
  ListingCache cache;
  EXPECT_FALSE(cache.Match(dir_ + "/nodir", "X").has_value());
  EXPECT_FALSE(cache.Match(dir_ + "/only.t", "X").has_value());  // not a directory
}

TEST_F(ListingCacheTest, ChangesByAnotherProcessAreSeen) {
  for (Mode mode : {Mode::kWatched, Mode::kAged}) {
    SCOPED_TRACE(ModeName(mode));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directory(dir_);
    Touch("gone.txt");
    Touch("readme.txt");
    Age(dir_);
    ListingCache cache = MakeCache(mode);
    EXPECT_FALSE(cache.Match(dir_, "LATER.TXT").has_value());
    EXPECT_EQ(cache.Match(dir_, "GONE.TXT").value_or(""), "gone.txt");
    EXPECT_EQ(cache.Match(dir_, "Readme.txt").value_or(""), "readme.txt");
    EXPECT_EQ(cache.Reads(), 1u);  // the listing is trusted

    InChild([&] {
      Touch("later.txt");
      Touch("README.TXT");
      std::filesystem::remove(dir_ + "/gone.txt");
    });
    EXPECT_EQ(cache.Match(dir_, "LATER.TXT").value_or(""), "later.txt");
    EXPECT_FALSE(cache.Match(dir_, "GONE.TXT").has_value());
    EXPECT_EQ(cache.Match(dir_, "Readme.txt").value_or(""), "README.TXT");

    // The directory is replaced by another one under the same name.
    InChild([&] {
      std::filesystem::rename(dir_, dir_ + ".old");
      std::filesystem::create_directory(dir_);
      Touch("fresh.txt");
    });
    EXPECT_FALSE(cache.Match(dir_, "LATER.TXT").has_value());
    EXPECT_EQ(cache.Match(dir_, "FRESH.TXT").value_or(""), "fresh.txt");
    std::filesystem::remove_all(dir_ + ".old");
  }
}

TEST_F(ListingCacheTest, AForkedChildDoesNotTakeTheParentsNotices) {
  ListingCache cache = MakeCache(Mode::kWatched);
  EXPECT_FALSE(cache.Match(dir_, "ONE.TXT").has_value());
  // The child shares the parent's notice queue; were it to read it, the parent would miss "one.txt".
  EXPECT_EQ(kvtest::RunInChild([&] {
              Touch("one.txt");
              return cache.Match(dir_, "ONE.TXT").value_or("") == "one.txt" ? 0 : 1;
            }),
            0);
  EXPECT_EQ(cache.Match(dir_, "ONE.TXT").value_or(""), "one.txt");
}

TEST_F(ListingCacheTest, ForgetAndTheBoundOnDirectories) {
  Age(dir_);
  ListingCache aged = MakeCache(Mode::kAged);
  ListingCache watched = MakeCache(Mode::kWatched);
  for (ListingCache* cache : {&aged, &watched}) EXPECT_FALSE(cache->Match(dir_, "A.TXT").has_value());
  aged.Forget(dir_);
  watched.Forget(dir_);  // its notices keep it up to date
  for (ListingCache* cache : {&aged, &watched}) EXPECT_FALSE(cache->Match(dir_, "A.TXT").has_value());
  EXPECT_EQ(aged.Reads(), 2u);
  EXPECT_EQ(watched.Reads(), 1u);

  for (size_t i = 0; i < ListingCache::kDirectories; ++i) {
    const std::string sub = dir_ + "/d" + std::to_string(i);
    std::filesystem::create_directory(sub);
    EXPECT_FALSE(watched.Match(sub, "A.TXT").has_value());
  }
  EXPECT_FALSE(watched.Match(dir_, "A.TXT").has_value());  // the least recently used went first
  EXPECT_EQ(watched.Reads(), 2u + ListingCache::kDirectories);
}

// Whether this process holds a change-notice queue (an inotify instance).
bool HoldsChangeNotices() {
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(fd.path(), error).string() == "anon_inode:inotify") return true;
  }
  return false;
}

// A watch makes the process's exit wait for the kernel, which the short-lived tools must not pay.
TEST_F(ListingCacheTest, TheProcessCacheWatchesOnlyOnceAskedTo) {
  Touch("Name.Txt");
  std::filesystem::create_directory(dir_ + "/sub");
  Touch("sub/Other.Txt");
  const int result = kvtest::RunInChild([&] {
    ListingCache& cache = rt::host::Listings();
    if (cache.Match(dir_, "NAME.TXT").value_or("") != "Name.Txt" || cache.Reads() == 0) return 1;
    if (HoldsChangeNotices()) return 2;
    cache.UseWatches();
    if (cache.Match(dir_ + "/sub", "OTHER.TXT").value_or("") != "Other.Txt") return 3;
    return HoldsChangeNotices() ? 0 : 4;
  });
  EXPECT_EQ(result, 0);
}

}  // namespace
