// Moves that the host cannot rename: to another drive, onto another file system, by a synced copy.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/dos_view.h"
#include "runtime/errors.h"
#include "runtime/host_files.h"
#include "runtime/text_file.h"
#include "tests/support/child_process.h"
#include "tests/support/host_time.h"
#include "tests/support/temp_drives.h"

namespace {

namespace fs = std::filesystem;
using kvtest::TempDrives;

// The length is passed because a NUL follows the first four bytes; without it the string would be
// 4 bytes long instead of 19. The CR LF pair and the 0x1a byte would show up a copy that treated
// the file as text.
const std::string kArchive("PK\3\4\0binary\r\n\x1a tail", 19);

class FileMovesTest : public testing::Test {
 protected:
  void SetUp() override {
    drives_.WriteFile('C', "up/ALPHA.ZIP", kArchive);
    source_ = drives_.Host('C', "up/ALPHA.ZIP");
    ::chmod(source_.c_str(), 0640);
    // A copy that lost the date would carry the current time, so a date in 1995 tells the two
    // apart. It is set after the write, which would change it again.
    ASSERT_TRUE(kvtest::SetHostTime(source_, kvtest::LocalTimeOf(1995, 1, 5, 13, 7, 2)));
    // Read back from the host, so that later comparisons use the time as the file system stored
    // it.
    modified_ = fs::last_write_time(source_);
  }

  // The file arrived whole at host path to, with its mode and date, and left its old place.
  void ExpectMoved(const std::string& to) const {
    EXPECT_FALSE(fs::exists(source_));
    // Fatal, because file_size below throws when nothing is there.
    ASSERT_TRUE(fs::is_regular_file(to));
    // Sized from the file itself, so that a copy that is too short or too long fails the
    // comparison with kArchive.
    std::string moved(fs::file_size(to), '\0');
    FILE* file = std::fopen(to.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::fread(moved.data(), 1, moved.size(), file), moved.size());
    std::fclose(file);
    EXPECT_EQ(moved, kArchive);
    EXPECT_EQ(fs::last_write_time(to), modified_);
    struct stat st;
    ASSERT_EQ(::stat(to.c_str(), &st), 0);
    // The mask drops the file type bits of st_mode.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
  }

  void ExpectStayed() const { EXPECT_EQ(drives_.ReadFile('C', "up/ALPHA.ZIP"), kArchive); }

  TempDrives drives_{"CD"};
  std::string source_;
  fs::file_time_type modified_;
};

TEST_F(FileMovesTest, CopyingMoveKeepsBytesModeAndDate) {
  drives_.MakeDir('D', "files");
  const std::string to = drives_.Host('D', "files/ALPHA.ZIP");
  // Called directly with host paths, so a copy is made even if both drives lie on one file system,
  // where a rename would do. The result is 0 or an errno value.
  ASSERT_EQ(rt::host::MoveByCopy(source_, to), 0);
  ExpectMoved(to);
}

TEST_F(FileMovesTest, FailedCopyingMoveLeavesTheSourceAndNothingAtTheTarget) {
  drives_.WriteFile('D', "files/TAKEN.ZIP", "other file");
  // The link's target is relative to files, so a copy that followed it would create
  // files/NOWHERE.ZIP, which is looked for after the cases.
  ASSERT_EQ(::symlink("NOWHERE.ZIP", drives_.Host('D', "files/LINK.ZIP").c_str()), 0);
  struct Case { const char* what; std::string to; int error; };
  const Case cases[] = {
      {"target exists", drives_.Host('D', "files/TAKEN.ZIP"), EEXIST},
      {"dangling link at the target", drives_.Host('D', "files/LINK.ZIP"), EEXIST},
      {"target directory missing", drives_.Host('D', "none/ALPHA.ZIP"), ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rt::host::MoveByCopy(source_, c.to), c.error);
    ExpectStayed();
  }
  EXPECT_EQ(drives_.ReadFile('D', "files/TAKEN.ZIP"), "other file");
  EXPECT_FALSE(fs::exists(drives_.Host('D', "files/NOWHERE.ZIP")));
  drives_.MakeDir('C', "up/SUB");
  EXPECT_EQ(rt::host::MoveByCopy(drives_.Host('C', "up/SUB"), drives_.Host('D', "files/SUB")), EXDEV);
}

TEST_F(FileMovesTest, SourceThatCannotBeRemovedTakesItsCopyBack) {
  drives_.MakeDir('D', "files");
  ::chmod(drives_.Host('D', "files").c_str(), 0777);
  ::chmod(drives_.Host('C', "up").c_str(), 0555);  // the copy can be made, the original not removed
  const std::string to = drives_.Host('D', "files/ALPHA.ZIP");
  const std::string from = source_;
  // The child's exit status carries the verdict: 0 if the move failed with EACCES, 1 for any other
  // result.
  EXPECT_EQ(kvtest::RunInChild([&] { return rt::host::MoveByCopy(from, to) == EACCES ? 0 : 1; }, true), 0);
  ::chmod(drives_.Host('C', "up").c_str(), 0755);
  ExpectStayed();
  EXPECT_FALSE(fs::exists(to));
}

TEST_F(FileMovesTest, MoveGoesToAnotherDriveWhereRenameRefuses) {
  drives_.MakeDir('D', "files");
  // The refused rename must leave the file in place, since the Move below starts from the same
  // path.
  EXPECT_FALSE(rt::TextFile::Rename("C:\\UP\\ALPHA.ZIP", "D:\\FILES\\ALPHA.ZIP"));
  EXPECT_EQ(rt::ErrorCode(), rt::err::kNotSameDevice);
  ASSERT_TRUE(rt::TextFile::Move("C:\\UP\\ALPHA.ZIP", "D:\\FILES\\ALPHA.ZIP")) << rt::ErrorText();
  ExpectMoved(drives_.Host('D', "files/ALPHA.ZIP"));
  EXPECT_TRUE(rt::Dos().Exists("D:\\FILES\\ALPHA.ZIP"));
  EXPECT_FALSE(rt::Dos().Exists("C:\\UP\\ALPHA.ZIP"));
}

// A tmpfs mounted on D:'s root and below C:, so that moves cross file systems.
class MovesAcrossFileSystemsTest : public FileMovesTest {
 protected:
  void SetUp() override {
    FileMovesTest::SetUp();
    for (const std::string& dir : {drives_.Root('D'), drives_.Host('C', "mnt")}) {
      fs::create_directories(dir);
      if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") != 0) {
        // Skipping returns from SetUp and keeps the test body from running, but TearDown still
        // runs and undoes a first mount that succeeded.
        GTEST_SKIP() << "cannot mount a tmpfs on " << dir << " (" << std::strerror(errno)
                     << "); moves across file systems are not tested here";
      }
      // Recorded only after the mount succeeded, so TearDown never unmounts a directory that was
      // not mounted here.
      mounts_.push_back(dir);
    }
  }
  void TearDown() override {
    for (const std::string& dir : mounts_) ::umount2(dir.c_str(), MNT_DETACH);
  }

  std::vector<std::string> mounts_;
};

TEST_F(MovesAcrossFileSystemsTest, FileIsCopiedAndRemoved) {
  ASSERT_TRUE(rt::TextFile::Move("C:\\UP\\ALPHA.ZIP", "D:\\ALPHA.ZIP")) << rt::ErrorText();
  ExpectMoved(drives_.Host('D', "ALPHA.ZIP"));
  // Within one drive that spans two mounts a plain rename moves it too.
  ASSERT_TRUE(rt::TextFile::Move("D:\\ALPHA.ZIP", "C:\\UP\\ALPHA.ZIP"));
  // Both paths are on C:, but up and mnt lie on different file systems, so the host's rename fails
  // with EXDEV and the bytes must be copied. The date and mode checked next have by then survived
  // three moves.
  ASSERT_TRUE(rt::TextFile::Rename("C:\\UP\\ALPHA.ZIP", "C:\\MNT\\ALPHA.ZIP")) << rt::ErrorText();
  ExpectMoved(drives_.Host('C', "mnt/ALPHA.ZIP"));
}

TEST_F(MovesAcrossFileSystemsTest, FullFileSystemLeavesTheFileWhereItWas) {
  // 256 KiB cannot fit into the 64 KiB tmpfs on D:, so the copy fails for lack of space.
  drives_.WriteFile('C', "up/BIG.ZIP", std::string(256 * 1024, 'x'));
  EXPECT_FALSE(rt::TextFile::Move("C:\\UP\\BIG.ZIP", "D:\\BIG.ZIP"));
  EXPECT_EQ(rt::ErrorCode(), rt::CodeFromErrno(ENOSPC));
  EXPECT_EQ(rt::ErrorFile(), "C:\\UP\\BIG.ZIP");
  EXPECT_EQ(fs::file_size(drives_.Host('C', "up/BIG.ZIP")), 256u * 1024);
  // A partly written BIG.ZIP left behind would make the root non-empty.
  EXPECT_TRUE(fs::is_empty(drives_.Root('D')));
}

}  // namespace
