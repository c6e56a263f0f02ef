// The lock on a directory: one holder at a time, under any name of the directory, gone with its holder.
#include "runtime/directory_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/host_file.h"

namespace {

namespace fs = std::filesystem;

class DirectoryLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("kv_dirlock_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "UP");
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string LockFile(const char* dir = "UP") const { return (root_ / dir / "KVRUN$$$.$$$").string(); }

  fs::path root_;
};

TEST_F(DirectoryLockTest, OneHolderAtATimeAndTheFileGoesWithIt) {
  int error = 0;
  {
    const auto first = rt::DirectoryLock::Take(LockFile(), error);
    ASSERT_TRUE(first) << error;
    EXPECT_TRUE(fs::is_regular_file(LockFile()));
    EXPECT_FALSE(rt::DirectoryLock::Take(LockFile(), error)) << "a second holder in the same process";
    EXPECT_EQ(EAGAIN, error);
  }
  EXPECT_FALSE(fs::exists(LockFile())) << "the holder removes its lock file";
  EXPECT_TRUE(rt::DirectoryLock::Take(LockFile(), error)) << error;
}

// Two drive maps may name one host directory: the lock file in it is one file for both.
TEST_F(DirectoryLockTest, AnotherNameOfTheDirectoryMeetsTheSameLock) {
  fs::create_directory_symlink(root_ / "UP", root_ / "ALIAS");
  int error = 0;
  const auto held = rt::DirectoryLock::Take(LockFile("UP"), error);
  ASSERT_TRUE(held) << error;
  const int other = kvtest::RunInChild([this] {
    int child_error = 0;
    return rt::DirectoryLock::Take(LockFile("ALIAS"), child_error) ? 0 : child_error;
  });
  EXPECT_EQ(EAGAIN, other);
}

// A station that dies keeps nothing locked; the lock file it leaves is taken over.
TEST_F(DirectoryLockTest, AHolderThatDiesReleasesTheLock) {
  const int died = kvtest::RunInChild([this] {
    int error = 0;
    auto lock = rt::DirectoryLock::Take(LockFile(), error);
    if (lock) ::raise(SIGKILL);
    return error;
  });
  EXPECT_EQ(-1, died);
  EXPECT_TRUE(fs::exists(LockFile())) << "a killed holder cannot remove its file";
  int error = 0;
  EXPECT_TRUE(rt::DirectoryLock::Take(LockFile(), error)) << error;
}

// Whatever stands under the lock file's name that is not a plain file of its own is refused,
// and what a link leads to is neither created nor changed.
TEST_F(DirectoryLockTest, ALinkADirectoryOrAPipeInPlaceOfTheLockFileIsRefusedAndNamed) {
  { std::ofstream(root_ / "TARGET") << "kept"; }
  struct Case {
    const char* what;
    void (*make)(const fs::path& lock, const fs::path& root);
    int error;
    const char* is;  // what the refusal says stands there
  };
  const Case cases[] = {
      {"link to a file", [](const fs::path& lock, const fs::path& root) { fs::create_symlink(root / "TARGET", lock); },
       ELOOP, "a symbolic link"},
      {"dangling link", [](const fs::path& lock, const fs::path& root) { fs::create_symlink(root / "NONE", lock); },
       ELOOP, "a symbolic link"},
      {"directory", [](const fs::path& lock, const fs::path&) { fs::create_directory(lock); }, EISDIR, "a directory"},
      {"named pipe", [](const fs::path& lock, const fs::path&) { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); },
       ENXIO, "a named pipe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(LockFile());
    c.make(LockFile(), root_);
    int error = 0;
    EXPECT_FALSE(rt::DirectoryLock::Take(LockFile(), error));
    EXPECT_EQ(c.error, error);
    EXPECT_EQ(rt::DirectoryLock::Refusal(LockFile(), error), std::string("KVRUN$$$.$$$ is ") + c.is);
  }
  fs::remove_all(LockFile());
  EXPECT_EQ(rt::DirectoryLock::Refusal(LockFile(), EACCES), std::strerror(EACCES)) << "nothing stands there";
  EXPECT_FALSE(fs::exists(root_ / "NONE"));
  EXPECT_EQ("kept", kvtest::ReadHostFile(root_ / "TARGET"));
}

}  // namespace
