// Change notices: watchers that share the process's one notice queue each get their own notices.
#include "runtime/dir_watches.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using rt::host::DirWatches;

// "+NAME" for an added name, "-NAME" for a removed one, "lost" and "lost all".
std::vector<std::string> Notices(DirWatches& watches) {
  std::vector<std::string> seen;
  watches.Drain([&](const DirWatches::Change& change) {
    switch (change.kind) {
      case DirWatches::Change::kAdded:
        seen.push_back("+" + std::string(change.name));
        break;
      case DirWatches::Change::kRemoved:
        seen.push_back("-" + std::string(change.name));
        break;
      case DirWatches::Change::kLost:
        seen.push_back("lost");
        break;
      case DirWatches::Change::kLostAll:
        seen.push_back("lost all");
        break;
    }
  });
  return seen;
}

TEST(DirWatchesTest, WatchersOfOneDirectoryEachGetEveryNoticeUntilTheyStop) {
  kvtest::TempDir dir("kv_watches");
  const int fd = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  DirWatches first;
  DirWatches second;
  const int first_watch = first.Watch(fd);
  const int second_watch = second.Watch(fd);
  ::close(fd);
  ASSERT_GE(first_watch, 0);
  ASSERT_GE(second_watch, 0);
  auto touch = [&](const char* name) { std::fclose(std::fopen((dir.Path() + "/" + name).c_str(), "wb")); };

  touch("A");
  // The first one reads the queue; the second still gets the notice.
  EXPECT_EQ(Notices(first), std::vector<std::string>{"+A"});
  touch("B");
  EXPECT_EQ(Notices(second), (std::vector<std::string>{"+A", "+B"}));
  EXPECT_EQ(Notices(first), std::vector<std::string>{"+B"});

  // One stopping leaves the other's watch of the same directory as it was.
  second.Stop(second_watch);
  ::unlink((dir.Path() + "/A").c_str());
  EXPECT_EQ(Notices(second), std::vector<std::string>{});
  EXPECT_EQ(Notices(first), std::vector<std::string>{"-A"});
  first.Stop(first_watch);
}

}  // namespace
