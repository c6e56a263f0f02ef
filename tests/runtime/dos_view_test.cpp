// The DOS view over temporary drives: paths, current directories, searches, names and operations.
#include "runtime/dos_view.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/dates.h"
#include "runtime/errors.h"
#include "runtime/settings.h"
#include "runtime/strings.h"
#include "runtime/text_file.h"
#include "tests/support/child_process.h"
#include "tests/support/host_time.h"
#include "tests/support/temp_drives.h"

namespace {

using kvtest::TempDrives;

// The host's real working directory, which the view is expected to move whenever its current drive
// or that drive's directory changes.
std::string HostCwd() { return std::filesystem::current_path().string(); }

// The names a search returns, in order.
std::vector<std::string> Search(std::string_view pattern, uint8_t attributes = 0) {
  // A search that finds nothing and a search in a missing directory both give an empty list here.
  // A caller that must tell them apart reads rt::ErrorCode() afterwards.
  std::vector<std::string> names;
  rt::DirSearch search;
  for (bool more = search.First(pattern, attributes); more; more = search.Next()) names.push_back(search.Entry().name);
  return names;
}

// ASSERT_TRUE in a void helper returns only from the helper: the test is marked failed, but its
// next lines still run.
void SetModified(const std::string& host_path, std::time_t when) {
  ASSERT_TRUE(kvtest::SetHostTime(host_path, when)) << host_path;
}

class DosViewTest : public testing::Test {
 protected:
  TempDrives drives_{"CD"};
};

// ChangeDirectory acts like CD and leaves the current drive alone. SetPath moves both the drive
// and its directory. The host's working directory follows only the current drive.
TEST_F(DosViewTest, EachDriveKeepsItsOwnCurrentDirectory) {
  drives_.MakeDir('C', "work/sub");
  drives_.MakeDir('D', "files");
  EXPECT_EQ(rt::Dos().CurrentDrive(), 'C');
  ASSERT_TRUE(rt::Dos().ChangeDirectory("C:\\WORK"));
  ASSERT_TRUE(rt::Dos().ChangeDirectory("D:\\FILES"));
  // CD on another drive changes that drive's directory, not the current drive.
  EXPECT_EQ(rt::Dos().CurrentDrive(), 'C');
  EXPECT_EQ(rt::Dos().CurrentDirectory(), "C:\\WORK");
  EXPECT_EQ(rt::Dos().CurrentDirectory('D'), "D:\\FILES");
  EXPECT_EQ(HostCwd(), drives_.Host('C', "work"));

  // A bare drive letter switches drives and keeps the directory that drive already had, here
  // D:\FILES and not D:\.
  ASSERT_TRUE(rt::Dos().SetPath("D:"));
  EXPECT_EQ(rt::Dos().CurrentDirectory(), "D:\\FILES");
  EXPECT_EQ(HostCwd(), drives_.Host('D', "files"));
  // The current drive is D: at this point, so "C:SUB" can give C:\WORK\SUB only by starting from
  // the directory remembered for C:.
  ASSERT_TRUE(rt::Dos().ChangeDirectory("C:SUB"));  // relative to C:'s own directory
  EXPECT_EQ(rt::Dos().CurrentDirectory('C'), "C:\\WORK\\SUB");
  ASSERT_TRUE(rt::Dos().SetPath("C:\\"));
  EXPECT_EQ(rt::Dos().CurrentDirectory(), "C:\\");
  EXPECT_EQ(rt::Dos().CurrentDirectory('D'), "D:\\FILES");
  EXPECT_EQ(HostCwd(), drives_.Root('C'));
}

// A refused change must leave four things alone: the current drive, the directory of each drive
// and the host's working directory.
TEST_F(DosViewTest, FailedDirectoryChangeChangesNothing) {
  drives_.MakeDir('C', "work");
  ASSERT_TRUE(rt::Dos().SetPath("C:\\WORK\\"));  // a trailing "\" is dropped
  drives_.WriteFile('C', "plain.txt", "x");
  // The targets are a missing directory, a plain file and a missing directory on the other drive.
  // The last is why D:'s own directory is checked too.
  for (const char* target : {"C:\\MISSING", "C:\\PLAIN.TXT", "D:\\NO\\SUCH"}) {
    SCOPED_TRACE(target);
    EXPECT_FALSE(rt::Dos().SetPath(target));
    EXPECT_EQ(rt::ErrorCode(), rt::err::kDosPathNotFound);
    EXPECT_EQ(rt::Dos().CurrentDirectory(), "C:\\WORK");
    EXPECT_EQ(rt::Dos().CurrentDirectory('D'), "D:\\");
    EXPECT_EQ(HostCwd(), drives_.Host('C', "work"));
  }
  EXPECT_FALSE(rt::Dos().SetPath("Q:"));
  // A directory change reports a missing drive as kDosBase + kInvalidDrive, whereas FullPath
  // reports plain kInvalidDrive for the same drive. Code that compares error numbers has to know
  // which call set them.
  EXPECT_EQ(rt::ErrorCode(), rt::err::kDosBase + rt::err::kInvalidDrive);
  EXPECT_EQ(rt::Dos().CurrentDrive(), 'C');
}

TEST_F(DosViewTest, DrivesAreMappedByTheSettings) {
  struct Case {
    const char* name;
    std::vector<std::string> items;             // command-line items
    std::map<std::string, std::string> env;     // the environment
    std::string mapped;                         // every drive letter that exists, in order
    std::vector<std::pair<char, std::string>> dirs;
    std::string current;                        // the current directory, taken from the host cwd
  };
  const std::string c_root = drives_.Root('C');
  const std::string d_root = drives_.Root('D');
  // With no drive set, C: stands for "/", so the working directory appears as its whole host path
  // in upper case with "\" for "/".
  std::string c_root_under_slash = "C:" + rt::Upper(c_root);  // as C:\TMP\KV_DRIVE_... names it
  std::replace(c_root_under_slash.begin(), c_root_under_slash.end(), '/', '\\');
  // In the second case the working directory is Q:'s root, hence Q:\. In the third, the blank
  // command line item gives way to the environment's DRIVE_C, which is D's directory. The working
  // directory then lies outside every drive and the view starts at C:\.
  const Case cases[] = {
      {"none set: C: is the host root", {}, {}, "C", {{'C', "/"}}, c_root_under_slash},
      {"command line and environment, names in any letter case",
       {"drive_d=" + d_root},
       {{"Drive_Q", c_root}},
       "DQ",
       {{'D', d_root}, {'Q', c_root}},
       "Q:\\"},
      {"a blank value is not given", {"DRIVE_C="}, {{"DRIVE_C", d_root}}, "C", {{'C', d_root}}, "C:\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Setting up the drives reads the host's working directory and can also move it, so each case
    // has to start from the same place.
    ASSERT_EQ(::chdir(c_root.c_str()), 0);
    std::vector<std::string> args = {"kestrova"};
    args.insert(args.end(), c.items.begin(), c.items.end());
    // The pointers are taken only once args is complete. Adding an item later could move the
    // strings and leave argv pointing at freed memory.
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    rt::Settings settings;
    settings.Init(static_cast<int>(argv.size()), argv.data(), std::string());  // no settings file
    // The case's environment has to be in place before Dos().Init, which takes the drive map from
    // this settings object.
    settings.SetEnvironment(c.env);
    rt::Dos().Init(settings);

    // Trying all 26 letters also catches a drive that is mapped but should not be.
    std::string mapped;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      if (rt::Dos().DriveExists(letter)) mapped.push_back(letter);
    }
    EXPECT_EQ(mapped, c.mapped);
    for (const auto& [letter, dir] : c.dirs) EXPECT_EQ(rt::Dos().DriveDirectory(letter), dir) << letter;
    EXPECT_EQ(rt::Dos().CurrentDirectory(), c.current);
  }
}

// SetDrives chooses the current drive and directory from the host's working directory, so each
// chdir has to come before its SetDrives call. Drives that do not hold that directory start at
// their root.
TEST_F(DosViewTest, StartsInTheHostWorkingDirectorySeenThroughTheMap) {
  drives_.MakeDir('D', "bbs/Upload");
  ASSERT_EQ(::chdir(drives_.Host('D', "bbs/Upload").c_str()), 0);
  rt::Dos().SetDrives({{'C', drives_.Root('C')}, {'D', drives_.Root('D')}});
  EXPECT_EQ(rt::Dos().CurrentDrive(), 'D');
  EXPECT_EQ(rt::Dos().CurrentDirectory(), "D:\\BBS\\UPLOAD");
  EXPECT_EQ(rt::Dos().CurrentDirectory('C'), "C:\\");

  // A working directory outside every drive: the first mapped drive's root, and the host follows.
  ASSERT_EQ(::chdir("/"), 0);
  rt::Dos().SetDrives({{'E', drives_.Root('D')}, {'F', drives_.Root('C')}});
  EXPECT_EQ(rt::Dos().CurrentDirectory(), "E:\\");
  EXPECT_EQ(HostCwd(), drives_.Root('D'));

  // A drive inside another: the longest host directory wins.
  ASSERT_EQ(::chdir(drives_.Host('D', "bbs/Upload").c_str()), 0);
  // Both drives hold the working directory: it would be C:\BBS\UPLOAD through one and U:\UPLOAD
  // through the other. U: has the longer host directory and is chosen.
  rt::Dos().SetDrives({{'C', drives_.Root('D')}, {'U', drives_.Host('D', "bbs")}});
  EXPECT_EQ(rt::Dos().CurrentDirectory(), "U:\\UPLOAD");
}

// FullPath gives the full DOS form in upper case, and HostPath gives the host file behind it.
// Neither needs the file to exist.
TEST_F(DosViewTest, PathsResolveAgainstTheDrivesCurrentDirectory) {
  drives_.MakeDir('C', "a/b");
  drives_.MakeDir('D', "lists");
  ASSERT_TRUE(rt::Dos().ChangeDirectory("C:\\A\\B"));
  ASSERT_TRUE(rt::Dos().ChangeDirectory("D:\\LISTS"));
  struct Case { const char* path; const char* full; };
  // The current drive is still C:, so paths without a letter start from C:\A\B, and "D:X.TXT"
  // starts from D:\LISTS. "/" counts as "\", and a "." or "\" at the end is dropped.
  const Case cases[] = {
      {"X.TXT", "C:\\A\\B\\X.TXT"},
      {"..\\X.TXT", "C:\\A\\X.TXT"},
      {".\\.\\X.TXT", "C:\\A\\B\\X.TXT"},
      {"\\X.TXT", "C:\\X.TXT"},
      {"C:", "C:\\A\\B"},
      {"D:", "D:\\LISTS"},
      {"D:X.TXT", "D:\\LISTS\\X.TXT"},
      {"d:/lists/../x.txt", "D:\\X.TXT"},
      {"C:\\A\\B\\", "C:\\A\\B"},
      {"..\\..\\..\\..\\X.TXT", "C:\\X.TXT"},  // ".." at a root stays at the root
      {"C:\\..\\..\\ETC\\PASSWD", "C:\\ETC\\PASSWD"},
      {"README.", "C:\\A\\B\\README"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(rt::Dos().FullPath(c.path).value_or("(none)"), c.full);
  }
  // ".." is used up at the drive's root before the host path is formed, so the result stays below
  // that root: etc/passwd inside the temporary drive, not the host's own file.
  EXPECT_EQ(rt::Dos().HostPath("C:\\..\\..\\etc\\passwd").value_or(""), drives_.Host('C', "etc/passwd"));
  EXPECT_EQ(rt::Dos().HostPath("..\\..\\..\\x").value_or(""), drives_.Host('C', "x"));
  EXPECT_FALSE(rt::Dos().FullPath("Q:\\X").has_value());
  EXPECT_EQ(rt::ErrorCode(), rt::err::kInvalidDrive);
}

// A component that exists under the exact spelling given is taken first. Otherwise letter case is
// ignored, and among several candidates the first in byte order is used.
TEST_F(DosViewTest, NamesResolveIgnoringLetterCaseExactMatchFirst) {
  drives_.WriteFile('C', "Uploads/Sub/file_id.diz", "desc\r\n");
  EXPECT_EQ(rt::Dos().HostPath("C:\\UPLOADS\\SUB\\FILE_ID.DIZ").value_or(""), drives_.Host('C', "Uploads/Sub/file_id.diz"));
  rt::TextFile diz;
  ASSERT_TRUE(diz.Open("c:\\uploads\\SUB\\FILE_ID.DIZ"));
  // Next fills the whole buffer with blanks after the text and no closing zero: "desc" takes four
  // bytes and four blanks follow. The string below is therefore built with an explicit length.
  char line[8];
  ASSERT_TRUE(diz.Next(line, sizeof line));
  EXPECT_EQ(std::string(line, 8), "desc    ");

  // A missing last component keeps its spelling, so a file is created as given.
  EXPECT_EQ(rt::Dos().HostPath("C:\\UPLOADS\\New.Txt").value_or(""), drives_.Host('C', "Uploads/New.Txt"));

  // Three names that differ only in letter case need a host file system that keeps them apart.
  drives_.WriteFile('C', "dup/readme.txt", "lower");
  drives_.WriteFile('C', "dup/ReadMe.txt", "mixed");
  drives_.WriteFile('C', "dup/README.TXT", "upper");
  EXPECT_EQ(rt::Dos().HostPath("C:\\DUP\\readme.txt").value_or(""), drives_.Host('C', "dup/readme.txt"));
  EXPECT_EQ(rt::Dos().HostPath("C:\\DUP\\ReadMe.txt").value_or(""), drives_.Host('C', "dup/ReadMe.txt"));
  // "Readme.Txt" matches none of the three exactly. In byte order "E" (69) comes before "e" (101),
  // so README.TXT is first and is the one opened.
  EXPECT_EQ(rt::Dos().HostPath("C:\\DUP\\Readme.Txt").value_or(""), drives_.Host('C', "dup/README.TXT"));
  // The search shows one of them: the first in byte order, the one its name opens.
  EXPECT_EQ(Search("C:\\DUP\\*.*"), std::vector<std::string>{"README.TXT"});
  rt::DirSearch search;
  ASSERT_TRUE(search.First("C:\\DUP\\*.*"));
  EXPECT_EQ(search.Entry().host_path, drives_.Host('C', "dup/README.TXT"));
}

// A link is judged by where it leads: one that stays inside its drive works as a file, and one
// that leaves it is refused, even though its target is the root of another mapped drive.
TEST_F(DosViewTest, SymbolicLinksDoNotLeadOutOfTheDrive) {
  drives_.WriteFile('D', "secret.txt", "x");
  drives_.WriteFile('C', "inside.txt", "y");
  ASSERT_EQ(::symlink(drives_.Root('D').c_str(), drives_.Host('C', "outside").c_str()), 0);
  ASSERT_EQ(::symlink(drives_.Host('C', "inside.txt").c_str(), drives_.Host('C', "alias.txt").c_str()), 0);
  EXPECT_FALSE(rt::Dos().Exists("C:\\OUTSIDE\\SECRET.TXT"));
  // The answer is access denied, not "file not found", although the file does exist on the host.
  EXPECT_EQ(rt::ErrorCode(), rt::err::kAccessDenied);
  EXPECT_FALSE(rt::Dos().SetPath("C:\\OUTSIDE"));
  // The link that leads out is not listed even when directories are asked for, so a search does
  // not offer a name that cannot be opened.
  EXPECT_EQ(Search("C:\\*.*", rt::attr::kDirectory), (std::vector<std::string>{"ALIAS.TXT", "INSIDE.TXT"}));
  EXPECT_TRUE(rt::Dos().Exists("C:\\ALIAS.TXT"));
}

TEST_F(DosViewTest, SearchShowsOnlyNamesDosCanShow) {
  // The names left out break the 8.3 form: a base over eight characters (ninechars has nine), an
  // extension over three, two dots, a dot at the end, or a blank, "+" or ";".
  for (const char* name : {"ok.txt", "README", "longfilename.txt", "a b.txt", "x.tar.gz", "name.text", "plus+.txt",
                           "semi;.txt", "trailing.", "ninechars.txt", "caf\xc3\xa9.txt", ".profile"}) {
    drives_.WriteFile('C', name, "x");
  }
  ASSERT_EQ(::mkfifo(drives_.Host('C', "fifo").c_str(), 0644), 0);  // neither file nor directory
  // Only ASCII letters are put in upper case. The two bytes of the accented letter come through
  // unchanged, and the bases "caf" plus two bytes make five, within the limit of eight.
  EXPECT_EQ(Search("C:\\*.*"), (std::vector<std::string>{"CAF\xc3\xa9.TXT", "OK.TXT", "README"}));
  // A leading "." makes a hidden entry, returned only when hidden entries are asked for.
  EXPECT_EQ(Search("C:\\*.*", rt::attr::kHidden), (std::vector<std::string>{".PROFILE", "CAF\xc3\xa9.TXT", "OK.TXT", "README"}));
}

// Base and extension are matched separately, each ignoring letter case. The pattern's missing
// extension matches only a name without one, so "*" takes README but not A.TXT, while "*.*" takes
// both.
TEST(DosWildcard, MatchesAsDosDoes) {
  struct Case { const char* pattern; const char* name; bool match; };
  // "?" may match nothing only at the end of its part: "AB?.TXT" takes AB.TXT, but "A?C.TXT"
  // refuses AC.TXT. After a "*" the rest of that part is ignored, so "R*ME.*" takes RANDOM.X.
  const Case cases[] = {
      {"*.*", "README", true},        {"*.*", "FILE.ZIP", true},       {"*.TXT", "READ.ME", false},
      {"*.TXT", "A.TXT", true},       {"*.txt", "A.TXT", true},        {"READ*.*", "README.TXT", true},
      {"READ*.*", "README", true},    {"READ*.*", "READ", true},       {"READ*.*", "REA.TXT", false},
      {"?", "A", true},               {"?", "AB", false},              {"?", "A.TXT", false},
      {"?.*", "A.TXT", true},         {"??", "A", true},               {"AB?.TXT", "AB.TXT", true},
      {"A?C.TXT", "AXC.TXT", true},   {"A?C.TXT", "AC.TXT", false},    {"*", "README", true},
      {"*", "A.TXT", false},          {"FILE.ZIP", "file.zip", true},  {"FILE.ZIP", "FILE.ZI", false},
      {"*.Z*", "A.ZIP", true},        {"*.Z*", "A.ARJ", false},        {"R*ME.*", "RANDOM.X", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " against " + c.name);
    EXPECT_EQ(rt::WildcardMatch(c.pattern, c.name), c.match);
  }
}

TEST_F(DosViewTest, SearchAttributesSizesAndDates) {
  drives_.WriteFile('C', "dir/file.txt", std::string(4321, 'x'));
  drives_.MakeDir('C', "dir/sub");
  drives_.WriteFile('C', "dir/empty.dat", "");
  SetModified(drives_.Host('C', "dir/file.txt"), kvtest::LocalTimeOf(1995, 1, 5, 13, 7, 30));
  // 1975 lies before 1980, the first year a DOS date can hold, so this file shows the lower clamp.
  SetModified(drives_.Host('C', "dir/empty.dat"), kvtest::LocalTimeOf(1975, 6, 1, 12, 0, 0));

  EXPECT_EQ(Search("C:\\DIR\\*.*"), (std::vector<std::string>{"EMPTY.DAT", "FILE.TXT"}));
  // Asking for directories adds them to the plain files and does not replace them. "." and ".."
  // appear below a root only.
  EXPECT_EQ(Search("C:\\DIR\\*.*", rt::attr::kDirectory),
            (std::vector<std::string>{".", "..", "EMPTY.DAT", "FILE.TXT", "SUB"}));
  EXPECT_EQ(Search("C:\\*.*", rt::attr::kDirectory), std::vector<std::string>{"DIR"});  // no "." at a root

  rt::DirSearch search;
  ASSERT_TRUE(search.First("C:\\DIR\\F*.*"));
  const rt::DirEntry& file = search.Entry();
  EXPECT_EQ(file.size, 4321u);
  EXPECT_EQ(file.attributes, 0);
  const rt::CalendarDate date = rt::UnpackDosDate(file.date);
  const rt::ClockTime time = rt::UnpackDosTime(file.time);
  EXPECT_EQ(rt::FormatMmDdYyyy(date), "01-05-1995");
  EXPECT_EQ(rt::FormatHhMm(time), "13:07");
  EXPECT_FALSE(search.Next());
  // Running out of entries and finding no match at all give the same code, kNoMoreFiles. Only a
  // missing directory gives kPathNotFound, as the last two searches show.
  EXPECT_EQ(rt::ErrorCode(), rt::err::kNoMoreFiles);

  ASSERT_TRUE(search.First("C:\\DIR\\EMPTY.DAT"));
  EXPECT_EQ(rt::FormatMmDdYyyy(rt::UnpackDosDate(search.Entry().date)), "01-01-1980");  // clamped
  ASSERT_TRUE(search.First("C:\\DIR\\SUB", rt::attr::kDirectory));
  EXPECT_EQ(search.Entry().attributes, rt::attr::kDirectory);

  EXPECT_FALSE(search.First("C:\\DIR\\*.ZIP"));
  EXPECT_EQ(rt::ErrorCode(), rt::err::kNoMoreFiles);
  EXPECT_FALSE(search.First("C:\\NOWHERE\\*.*"));
  EXPECT_EQ(rt::ErrorCode(), rt::err::kPathNotFound);
}

TEST_F(DosViewTest, SearchSizesAreSixtyFourBitAndLateDatesClamp) {
  const std::string big = drives_.Host('C', "big.dat");
  drives_.WriteFile('C', "big.dat", "");
  // 3 << 30 is 3221225472, more than a signed 32-bit number holds, so the LL is needed for the
  // shift itself as well as for the size.
  ASSERT_EQ(::truncate(big.c_str(), 3LL << 30), 0);  // sparse: no disk space needed
  SetModified(big, kvtest::LocalTimeOf(2150, 3, 1, 8, 0, 0));
  rt::DirSearch search;
  ASSERT_TRUE(search.First("C:\\BIG.DAT"));
  EXPECT_EQ(search.Entry().size, 3ULL << 30);
  // A DOS date keeps the year in seven bits counted from 1980, so the last one is 1980 + 127 =
  // 2107. 2150 is clamped to the last day of that year.
  EXPECT_EQ(rt::FormatMmDdYyyy(rt::UnpackDosDate(search.Entry().date)), "12-31-2107");
}

TEST_F(DosViewTest, HostFilesThatCannotBeWrittenAreReadOnly) {
  drives_.WriteFile('C', "locked.txt", "x");
  drives_.WriteFile('C', "open.txt", "x");
  ::chmod(drives_.Host('C', "locked.txt").c_str(), 0444);
  ::chmod(drives_.Host('C', "open.txt").c_str(), 0666);
  // Failed expectations inside a child process would not reach this process's results, so the
  // child returns a number instead: 1 for the locked file, 2 for the open one.
  const int result = kvtest::RunInChild(
      [] {
        rt::DirSearch search;
        if (!search.First("C:\\LOCKED.TXT") || search.Entry().attributes != rt::attr::kReadOnly) return 1;
        if (!search.First("C:\\OPEN.TXT") || search.Entry().attributes != 0) return 2;
        return 0;
      },
      true);
  EXPECT_EQ(result, 0);
}

// Unlike Copy, Rename refuses a target that exists under any letter case. It also refuses another
// drive and a missing target directory.
TEST_F(DosViewTest, RenameNeverReplaces) {
  drives_.WriteFile('C', "a.txt", "A");
  drives_.WriteFile('C', "b.txt", "B");
  drives_.MakeDir('C', "dest");
  struct Case { const char* to; int error; };
  const Case refused[] = {
      {"C:\\B.TXT", rt::err::kAccessDenied},   // exists, other letter case
      {"C:\\b.txt", rt::err::kAccessDenied},   // exists as written
      {"D:\\A.TXT", rt::err::kNotSameDevice},  // another drive
      {"C:\\NONE\\A.TXT", rt::err::kPathNotFound},
  };
  // Both files are read again after each refusal, since a rename that failed halfway could have
  // lost either one.
  for (const Case& c : refused) {
    SCOPED_TRACE(c.to);
    EXPECT_FALSE(rt::Dos().Rename("C:\\A.TXT", c.to));
    EXPECT_EQ(rt::ErrorCode(), c.error);
    EXPECT_EQ(drives_.ReadFile('C', "a.txt"), "A");
    EXPECT_EQ(drives_.ReadFile('C', "b.txt"), "B");
  }
  // The refused move to D: must not have left a copy behind.
  EXPECT_FALSE(drives_.HostExists('D', "A.TXT"));
  EXPECT_FALSE(rt::Dos().Rename("C:\\MISSING.TXT", "C:\\X.TXT"));
  EXPECT_EQ(rt::ErrorCode(), rt::err::kFileNotFound);

  // Relative names start from C:\, the current directory. DEST is matched to the existing "dest",
  // while the new last component keeps its spelling, so the host file is dest/Moved.Txt.
  ASSERT_TRUE(rt::Dos().Rename("a.txt", "DEST\\Moved.Txt"));
  EXPECT_EQ(drives_.ReadFile('C', "dest/Moved.Txt"), "A");
  EXPECT_FALSE(drives_.HostExists('C', "a.txt"));
  // A new spelling of the same file is no replacement.
  ASSERT_TRUE(rt::Dos().Rename("C:\\DEST\\MOVED.TXT", "C:\\DEST\\MOVED.TXT"));
  EXPECT_TRUE(drives_.HostExists('C', "dest/MOVED.TXT"));
  EXPECT_FALSE(drives_.HostExists('C', "dest/Moved.Txt"));
}

TEST_F(DosViewTest, MakeDirectoryMakesOneLevel) {
  ASSERT_TRUE(rt::Dos().MakeDirectory("C:\\New"));
  EXPECT_TRUE(std::filesystem::is_directory(drives_.Host('C', "New")));
  EXPECT_FALSE(rt::Dos().MakeDirectory("C:\\NEW"));  // exists, in any letter case
  EXPECT_EQ(rt::ErrorCode(), rt::err::kAccessDenied);
  // TOP does not exist, so the call fails, and it must not leave TOP behind as a half-finished
  // result.
  EXPECT_FALSE(rt::Dos().MakeDirectory("C:\\TOP\\SUB"));
  EXPECT_EQ(rt::ErrorCode(), rt::err::kPathNotFound);
  EXPECT_FALSE(drives_.HostExists('C', "TOP"));
  EXPECT_TRUE(rt::Dos().MakeDirectory("C:\\NEW\\SUB"));
  EXPECT_TRUE(std::filesystem::is_directory(drives_.Host('C', "New/SUB")));
  EXPECT_FALSE(rt::Dos().MakeDirectory("Q:\\X"));
  EXPECT_EQ(rt::ErrorCode(), rt::err::kInvalidDrive);

  EXPECT_FALSE(rt::Dos().RemoveDirectory("C:\\NEW"));  // not empty
  EXPECT_EQ(rt::ErrorCode(), rt::err::kAccessDenied);
  EXPECT_TRUE(rt::Dos().RemoveDirectory("C:\\NEW\\SUB"));
  EXPECT_TRUE(rt::Dos().RemoveDirectory("C:\\NEW"));
  // A directory that is missing gives kPathNotFound, whereas RemoveFile gives kFileNotFound for a
  // missing file.
  EXPECT_FALSE(rt::Dos().RemoveDirectory("C:\\NEW"));
  EXPECT_EQ(rt::ErrorCode(), rt::err::kPathNotFound);
}

TEST_F(DosViewTest, ExistsRemoveAndCopy) {
  // The length is given because a string built from the literal alone would stop at the zero byte
  // after "bin". The line end and the 0x1A byte would show up a copy made in text mode.
  const std::string bytes("bin\0ary\r\n\x1a tail", 15);
  drives_.WriteFile('C', "src.bin", bytes);
  // The old contents are 28 bytes and the new ones 15, so a copy that wrote over the file without
  // shortening it would leave 13 old bytes at the end.
  drives_.WriteFile('D', "Target.Bin", "old contents that are longer");
  SetModified(drives_.Host('C', "src.bin"), kvtest::LocalTimeOf(2001, 2, 3, 4, 5, 6));

  EXPECT_TRUE(rt::Dos().Exists("C:\\SRC.BIN"));
  // A successful call sets the code back to 0, so an earlier error does not linger.
  EXPECT_EQ(rt::ErrorCode(), 0);
  EXPECT_FALSE(rt::Dos().Exists("C:\\NONE.BIN"));
  EXPECT_EQ(rt::ErrorCode(), rt::err::kFileNotFound);
  EXPECT_FALSE(rt::Dos().Exists("C:\\NODIR\\NONE.BIN"));
  EXPECT_EQ(rt::ErrorCode(), rt::err::kPathNotFound);

  // A copy replaces the target (found in any letter case) byte for byte and keeps the file date.
  ASSERT_TRUE(rt::Dos().Copy("C:\\SRC.BIN", "D:\\TARGET.BIN"));
  EXPECT_EQ(drives_.ReadFile('D', "Target.Bin"), bytes);
  EXPECT_EQ(std::filesystem::last_write_time(drives_.Host('D', "Target.Bin")),
            std::filesystem::last_write_time(drives_.Host('C', "src.bin")));
  // The default-made iterator marks the end of the listing, so this counts every entry in D:'s
  // root.
  const auto left = std::distance(std::filesystem::directory_iterator(drives_.Root('D')), {});
  EXPECT_EQ(left, 1);  // no temporary file left beside the target
  EXPECT_FALSE(rt::Dos().Copy("C:\\NONE.BIN", "D:\\X.BIN"));
  EXPECT_EQ(rt::ErrorCode(), rt::err::kFileNotFound);
  EXPECT_FALSE(rt::Dos().Copy("C:\\SRC.BIN", "D:\\NODIR\\X.BIN"));
  EXPECT_EQ(rt::ErrorCode(), rt::err::kPathNotFound);

  ASSERT_TRUE(rt::Dos().RemoveFile("d:\\target.bin"));
  EXPECT_FALSE(drives_.HostExists('D', "Target.Bin"));
  EXPECT_FALSE(rt::Dos().RemoveFile("D:\\TARGET.BIN"));
  EXPECT_EQ(rt::ErrorCode(), rt::err::kFileNotFound);
}

// Whatever the view remembers about a directory must not outlive a change to it, whether the
// change came through rt::Dos(), through a text file or from another process.
TEST_F(DosViewTest, LookupsSeeEveryChangeAtOnce) {
  for (int i = 0; i < 300; ++i) drives_.WriteFile('C', "big/f" + std::to_string(i), "");  // a large directory
  auto create = [] {
    rt::TextFile file;
    return file.Create("C:\\BIG\\new.txt");
  };
  struct Step { const char* what; std::function<bool()> change; const char* path; bool exists; };
  // The steps build on each other and must stay in this order. The first looks up NEW.TXT while it
  // is missing, so a remembered miss would make the second step fail.
  const Step steps[] = {
      {"nothing yet", [] { return true; }, "C:\\BIG\\NEW.TXT", false},
      {"text file created", create, "C:\\BIG\\NEW.TXT", true},
      {"renamed", [] { return rt::Dos().Rename("C:\\BIG\\NEW.TXT", "C:\\BIG\\Moved.Txt"); }, "C:\\BIG\\NEW.TXT", false},
      {"rename target", [] { return true; }, "C:\\BIG\\MOVED.TXT", true},
      {"copied", [] { return rt::Dos().Copy("C:\\BIG\\MOVED.TXT", "C:\\BIG\\copy.txt"); }, "C:\\BIG\\COPY.TXT", true},
      {"removed", [] { return rt::Dos().RemoveFile("C:\\BIG\\COPY.TXT"); }, "C:\\BIG\\COPY.TXT", false},
      {"directory made", [] { return rt::Dos().MakeDirectory("C:\\BIG\\Sub"); }, "C:\\BIG\\SUB", true},
      {"directory removed", [] { return rt::Dos().RemoveDirectory("C:\\BIG\\SUB"); }, "C:\\BIG\\SUB", false},
      {"made by another program",
       [&] {
         // The child writes straight to the host directory from its own process, so none of this
         // process's own calls can tell the view about the new file.
         return kvtest::RunInChild([&] {
                  drives_.WriteFile('C', "big/Other.Txt", "");
                  return 0;
                }) == 0;
       },
       "C:\\BIG\\OTHER.TXT", true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_TRUE(step.change());
    EXPECT_EQ(rt::Dos().Exists(step.path), step.exists);
  }
}

// This judges the spelling alone and needs no drives, hence the plain TEST. It is stricter than
// FullPath: "FILE." is refused here, while FullPath accepts "README." and drops the dot.
TEST(DosPathCheck, WellFormedPaths) {
  struct Case { const char* path; bool ok; };
  // One "\" at the end is accepted but an empty component in the middle is not. Of the two names
  // made of signs, the first has sixteen characters, over the limit of eight, and the second has
  // seven.
  const Case cases[] = {
      {"C:\\FILES\\UTIL", true},   {"C:\\", true},           {"C:", true},
      {"\\FILES", true},           {"FILES\\NEW", true},     {"..\\UP", true},
      {"C:\\FILES\\", true},       {"c:\\files\\readme.txt", true},
      {"C:\\A.B\\C", true},        {"C:\\_$~!#%&-{}@^`'()", false},
      {"C:\\_$~!#%&", true},       {"", false},              {"C:\\FILES\\NAME TWO", false},
      {"C:\\*.TXT", false},        {"C:\\FILE?.TXT", false}, {"C:\\LONGFILENAME", false},
      {"C:\\FILE.TEXT", false},    {"C:\\A.B.C", false},     {"C:\\A+B", false},
      {"C:\\A;B", false},          {"C:\\A\\\\B", false},    {"1:\\A", false},
      {"C:\\A:B", false},          {"C:\\FILE.", false},     {"C:\\.EXT", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(rt::DosView::WellFormedPath(c.path), c.ok);
  }
}

TEST_F(DosViewTest, PathSettingInHostFormIsTranslated) {
  drives_.MakeDir('C', "usr/bin");
  drives_.MakeDir('D', "tools");
  // The host form is split at ":". /elsewhere lies on no mapped drive and "relative" is not a full
  // path, so both are dropped from the result.
  const std::string host_path = drives_.Host('C', "usr/bin") + ":" + drives_.Host('D', "tools") + ":/elsewhere:relative";
  EXPECT_EQ(rt::Dos().PathDirectories(host_path), (std::vector<std::string>{"C:\\USR\\BIN", "D:\\TOOLS"}));
  EXPECT_EQ(rt::Dos().DosPathList(host_path), "C:\\USR\\BIN;D:\\TOOLS");
  // In the DOS form the separator is ";", and the ":" after a drive letter does not split an item.
  // Blanks around an item are trimmed and empty items are skipped.
  EXPECT_EQ(rt::Dos().PathDirectories("C:\\DOS; C:\\UTIL;;"), (std::vector<std::string>{"C:\\DOS", "C:\\UTIL"}));
  EXPECT_EQ(rt::Dos().DosPathList("C:\\DOS;C:\\UTIL"), "C:\\DOS;C:\\UTIL");

  // Once C: is "/", every full host path lies on a drive, so /srv/bbs becomes C:\SRV\BBS.
  rt::Dos().SetDrives({{'C', "/"}});  // the map without settings
  EXPECT_EQ(rt::Dos().DosPathList("/srv/bbs:/opt"), "C:\\SRV\\BBS;C:\\OPT");
}

// A DOS program name finds a host program without its .EXE or .COM, in any letter case. The host
// file must be executable, and a .BAT file is reported as a batch file instead.
TEST_F(DosViewTest, ProgramNamesFindHostPrograms) {
  drives_.WriteFile('C', "bin/arj", "#!/bin/sh\n");
  drives_.WriteFile('C', "bin/PkUnzip", "#!/bin/sh\n");
  drives_.WriteFile('C', "bin/notexec", "data");
  drives_.WriteFile('C', "bin/Go.bat", "@echo off\r\n");
  drives_.WriteFile('D', "cwd/lha", "#!/bin/sh\n");
  ::chmod(drives_.Host('C', "bin/arj").c_str(), 0755);
  ::chmod(drives_.Host('C', "bin/PkUnzip").c_str(), 0755);
  ::chmod(drives_.Host('D', "cwd/lha").c_str(), 0755);
  ::chmod(drives_.Host('C', "bin/notexec").c_str(), 0644);
  ASSERT_TRUE(rt::Dos().SetPath("D:\\CWD"));

  struct Case { const char* name; std::string path; std::string host; bool batch; };
  // The search path may be in DOS or host form. A name that carries its own directory is looked
  // for only there: C:\ARJ.EXE is not found although C:\BIN holds arj. An empty host means nothing
  // should be found.
  const Case cases[] = {
      {"ARJ.EXE", "C:\\BIN", drives_.Host('C', "bin/arj"), false},
      {"arj", "C:\\BIN", drives_.Host('C', "bin/arj"), false},
      {"ARJ.COM", "C:\\BIN", drives_.Host('C', "bin/arj"), false},
      {"C:\\BIN\\ARJ.EXE", "", drives_.Host('C', "bin/arj"), false},
      {"PKUNZIP.EXE", drives_.Host('C', "bin"), drives_.Host('C', "bin/PkUnzip"), false},
      {"GO.BAT", "C:\\BIN", drives_.Host('C', "bin/Go.bat"), true},
      {"GO", "C:\\BIN", drives_.Host('C', "bin/Go.bat"), true},
      {"LHA.EXE", "C:\\BIN", drives_.Host('D', "cwd/lha"), false},  // the current directory first
      {"NOTEXEC.EXE", "C:\\BIN", "", false},
      {"ARJ.EXE", "C:\\", "", false},
      {"C:\\ARJ.EXE", "C:\\BIN", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " on " + c.path);
    const auto found = rt::Dos().ResolveProgram(c.name, c.path);
    EXPECT_EQ(found ? found->host_path : "", c.host);
    EXPECT_EQ(found && found->is_batch, c.batch);
  }
}

// A letter exists as soon as it is mapped, even to a missing directory. Only DriveReady looks at
// the directory itself.
TEST_F(DosViewTest, DrivesExistWhenMappedAndAreReadyWhenReadable) {
  EXPECT_TRUE(rt::Dos().DriveExists('C'));
  EXPECT_TRUE(rt::Dos().DriveExists('d'));
  EXPECT_FALSE(rt::Dos().DriveExists('E'));
  EXPECT_TRUE(rt::Dos().DriveReady('D'));
  rt::Dos().SetDrives({{'C', drives_.Root('C')}, {'M', drives_.Host('C', "missing")}});
  EXPECT_TRUE(rt::Dos().DriveExists('M'));
  EXPECT_FALSE(rt::Dos().DriveReady('M'));
  // Switching to a mapped drive whose directory is missing fails and leaves C: current.
  EXPECT_FALSE(rt::Dos().SetPath("M:"));
  EXPECT_EQ(rt::Dos().CurrentDrive(), 'C');
}

// A name is looked up before its drive's root: a root that is gone or no directory must still
// leave the name without a directory to hold it.
TEST_F(DosViewTest, ANameOnADriveWhoseRootIsNoDirectoryHasNoParent) {
  drives_.WriteFile('C', "plain.txt", "not a directory");
  struct Case {
    const char* root;
    bool root_is_directory;
  };
  // The roots are a real directory, nothing at all and a plain file. The last two must give the
  // same answers.
  for (const Case& c : {Case{"UP", true}, Case{"missing", false}, Case{"plain.txt", false}}) {
    SCOPED_TRACE(c.root);
    if (c.root_is_directory) std::filesystem::create_directories(drives_.Host('C', c.root));
    rt::Dos().SetDrives({{'C', drives_.Root('C')}, {'M', drives_.Host('C', c.root)}});
    // Locate gives a location even for a name that does not exist. What is there is told by its
    // exists, directory and parent_exists fields.
    const std::optional<rt::DosView::Location> name = rt::Dos().Locate("M:\\NAME.TXT");
    ASSERT_TRUE(name);
    EXPECT_FALSE(name->exists);
    EXPECT_EQ(name->parent_exists, c.root_is_directory);
    const std::optional<rt::DosView::Location> root = rt::Dos().Locate("M:\\");
    ASSERT_TRUE(root);
    // Both fields are needed: the plain file used as a root may exist, but it is no directory.
    EXPECT_EQ(root->exists && root->directory, c.root_is_directory);
    EXPECT_FALSE(rt::Dos().Exists("M:\\NAME.TXT"));
    // The error follows from the parent: with a usable root only the file is missing, otherwise
    // the path is.
    EXPECT_EQ(rt::ErrorCode(), c.root_is_directory ? rt::err::kFileNotFound : rt::err::kPathNotFound);
  }
}

}  // namespace
