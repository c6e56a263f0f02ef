// The DOS view's remembered names: every change to the host tree, by this program or another, shows at once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/dos_view.h"
#include "runtime/errors.h"
#include "runtime/resolved_names.h"
#include "tests/support/temp_drives.h"

namespace {

namespace fs = std::filesystem;

// Drive C: is base/outer/drive, so that a directory above the drive's root can change too.
class KnownNamesTest : public testing::Test {
 public:
  KnownNamesTest() {
    rt::host::KnownNames().UseWatches();
    // A canonical base contains no symbolic links, so the host paths built from it can be compared
    // as text with the ones Locate returns.
    base_ = fs::canonical(drives_.Root('C')).string();
    Make("outer/drive/UP/A.ZIP");
    Make("outer/drive/UP/Note.txt");
    // Comes after the Make calls, which create outer/drive along with the files. From here on C:
    // is that directory and no longer the root that drives_ set up.
    rt::Dos().SetDrives({{'C', Host("outer/drive")}});
  }

  ~KnownNamesTest() override { rt::host::KnownNames().StopWatches(); }

  // This and the helpers below are public because the lambdas in the cases call them through a
  // KnownNamesTest&, which a test's derived class may not do with protected members.
  std::string Host(const std::string& relative) const { return base_ + "/" + relative; }
  // Works on the host directly, without the DOS view, and so stands for another program. An
  // existing file is cut to zero length.
  void Make(const std::string& relative) const {
    fs::create_directories(fs::path(Host(relative)).parent_path());
    std::FILE* file = std::fopen(Host(relative).c_str(), "wb");
    ASSERT_NE(file, nullptr) << relative;
    std::fclose(file);
  }
  void MakeDirectory(const std::string& relative) const { fs::create_directories(Host(relative)); }
  void Rename(const std::string& from, const std::string& to) const { fs::rename(Host(from), Host(to)); }
  // An absent path is no error, which the clean-up before each case relies on.
  void Remove(const std::string& relative) const { fs::remove_all(Host(relative)); }

 protected:
  kvtest::TempDrives drives_{"C"};
  std::string base_;
};

TEST_F(KnownNamesTest, AChangeShowsAtTheNextLookup) {
  struct Case {
    const char* name;
    std::function<void(KnownNamesTest&)> change;
    const char* path;
    const char* host;  // below base; nullptr: refused as leading out of the drive
    bool exists;
  };
  // Two cases turn on spelling. With Note.txt there, NOTE.TXT first finds that file, then the
  // exact NOTE.TXT once it appears. For note.txt there is no exact match, so the first in byte
  // order wins: NOTE.txt comes before Note.txt because 'O' (0x4F) sorts before 'o' (0x6F).
  const Case cases[] = {
      {"a file created by another program where none was", [](KnownNamesTest& t) { t.Make("outer/drive/UP/file_id.diz"); },
       "C:\\UP\\FILE_ID.DIZ", "outer/drive/UP/file_id.diz", true},
      {"a file removed by another program", [](KnownNamesTest& t) { t.Remove("outer/drive/UP/A.ZIP"); },
       "C:\\UP\\A.ZIP", "outer/drive/UP/A.ZIP", false},
      {"the exact spelling appearing beside another one", [](KnownNamesTest& t) { t.Make("outer/drive/UP/NOTE.TXT"); },
       "C:\\UP\\NOTE.TXT", "outer/drive/UP/NOTE.TXT", true},
      {"a spelling earlier in byte order appearing", [](KnownNamesTest& t) { t.Make("outer/drive/UP/NOTE.txt"); },
       "C:\\UP\\note.txt", "outer/drive/UP/NOTE.txt", true},
      {"the directory renamed and an empty one made in its place",
       [](KnownNamesTest& t) {
         t.Rename("outer/drive/UP", "outer/drive/OLD");
         // The new directory is spelled up, so the expected host path shows which of the two
         // directories answered.
         t.MakeDirectory("outer/drive/up");
       },
       "C:\\UP\\A.ZIP", "outer/drive/up/A.ZIP", false},
      {"the directory replaced by a link out of the drive",
       [](KnownNamesTest& t) {
         t.Rename("outer/drive/UP", "outer/OLD");
         // A.ZIP can still be reached through this link, but outer/OLD lies outside outer/drive,
         // so the lookup must be refused and not answered.
         ASSERT_EQ(0, ::symlink(t.Host("outer/OLD").c_str(), t.Host("outer/drive/UP").c_str()));
       },
       "C:\\UP\\A.ZIP", nullptr, false},
      {"the drive's root renamed and another made in its place",
       [](KnownNamesTest& t) {
         t.Rename("outer/drive", "outer/old");
         // The new root holds only B.ZIP; finding A.ZIP would mean the answer came from the
         // renamed tree.
         t.Make("outer/drive/UP/B.ZIP");
       },
       "C:\\UP\\A.ZIP", "outer/drive/UP/A.ZIP", false},
      {"a directory above the drive's root renamed and the path made again",
       [](KnownNamesTest& t) {
         t.Rename("outer", "old");
         // The old drive and UP directories are not altered themselves, only moved along with
         // outer. The lower-case a.zip tells a fresh answer from a remembered A.ZIP.
         t.Make("outer/drive/UP/a.zip");
       },
       "C:\\UP\\A.ZIP", "outer/drive/UP/a.zip", true},
      {"a directory made by this program where none was",
       [](KnownNamesTest&) { ASSERT_TRUE(rt::Dos().MakeDirectory("C:\\UP\\FILE_ID.DIZ")); },
       "C:\\UP\\FILE_ID.DIZ\\X", "outer/drive/UP/FILE_ID.DIZ/X", false},
      {"a file renamed by this program", [](KnownNamesTest&) { ASSERT_TRUE(rt::Dos().Rename("C:\\UP\\A.ZIP", "C:\\UP\\B.ZIP")); },
       "C:\\UP\\B.ZIP", "outer/drive/UP/B.ZIP", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same tree. The drive map names outer/drive by its path, so it
    // still holds once the path is made again.
    Remove("outer");
    Remove("old");
    Make("outer/drive/UP/A.ZIP");
    Make("outer/drive/UP/Note.txt");
    // Every path of the case asked once before the change, so that its answers are remembered.
    for (const char* path : {c.path, "C:\\UP\\A.ZIP", "C:\\UP\\B.ZIP", "C:\\UP\\NOTE.TXT", "C:\\UP\\note.txt",
                             "C:\\UP\\FILE_ID.DIZ"})
      rt::Dos().Locate(path);
    ASSERT_GT(rt::host::KnownNames().Directories(), 0u) << "nothing remembered: the case would prove nothing";
    c.change(*this);
    // Asked straight after the change, with no wait or retry, so a late notice would fail the
    // case.
    const std::optional<rt::DosView::Location> where = rt::Dos().Locate(c.path);
    if (c.host == nullptr) {
      EXPECT_FALSE(where.has_value());
      EXPECT_EQ(rt::ErrorCode(), rt::err::kAccessDenied);
      // A refused path has no location, so the checks below do not apply.
      continue;
    }
    // Fatal, because the lines below dereference the optional.
    ASSERT_TRUE(where.has_value()) << rt::ErrorText();
    EXPECT_EQ(where->host, Host(c.host));
    EXPECT_EQ(where->exists, c.exists);
    // Holds for the directory made by this program too: FILE_ID.DIZ, the parent of X, did not
    // exist when the path was first asked.
    EXPECT_TRUE(where->parent_exists);
  }
}

}  // namespace
