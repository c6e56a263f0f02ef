// Symbolic links in place of files the program writes: refused, their targets left untouched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "runtime/dos_view.h"
#include "runtime/errors.h"
#include "runtime/fixed_string.h"
#include "runtime/text_file.h"
#include "tests/support/temp_drives.h"

namespace {

using kvtest::TempDrives;

enum class DriveMap { kDefault, kMapped };

// A file worth protecting, a symbolic link to it and a dangling one, in the directory a listing
// would be in. With the default map (C: is the host root) the link may point anywhere; on a
// mapped drive only links that stay inside the drive get this far.
class LinkWritesTest : public testing::TestWithParam<DriveMap> {
 protected:
  static constexpr const char* kProtected = "conf/KV_Conf.DAT";
  static constexpr const char* kProtectedBytes = "configuration\0record\r\n";

  void SetUp() override {
    drives_.WriteFile('C', kProtected, std::string(kProtectedBytes, 22));
    drives_.WriteFile('C', "files/upload.zip", "PK archive bytes");
    const std::string target = GetParam() == DriveMap::kDefault ? drives_.Host('C', kProtected) : "../conf/KV_Conf.DAT";
    ASSERT_EQ(::symlink(target.c_str(), drives_.Host('C', "files/FILES.BBS").c_str()), 0);
    ASSERT_EQ(::symlink("NOWHERE.TXT", drives_.Host('C', "files/DANGLING.TXT").c_str()), 0);
    if (GetParam() == DriveMap::kDefault) rt::Dos().SetDrives({{'C', "/"}});
    files_ = *rt::Dos().DosPathOfHost(drives_.Host('C', "files"));
  }

  std::string Dos(const std::string& name) const { return files_ + "\\" + name; }

  void ExpectProtectedUntouched() const {
    EXPECT_EQ(drives_.ReadFile('C', kProtected), std::string(kProtectedBytes, 22));
    EXPECT_TRUE(std::filesystem::is_symlink(drives_.Host('C', "files/FILES.BBS")));
    EXPECT_FALSE(std::filesystem::exists(drives_.Host('C', "files/NOWHERE.TXT")));
  }

  TempDrives drives_{"C"};
  std::string files_;  // the DOS path of the directory holding the links
};

TEST_P(LinkWritesTest, WritesAreRefusedAsAccessDenied) {
  const rt::FString<20> entry("UPLOAD.ZIP  entry");
  auto append = [&](const std::string& name, int mode) {
    rt::TextFile file;
    return file.Open(Dos(name), mode) && file.Add(entry);
  };
  struct Case { const char* what; std::function<bool()> write; };
  const Case cases[] = {
      {"append, deny write", [&] { return append("FILES.BBS", rt::open_mode::kReadWriteDenyWrite); }},
      {"append, deny all", [&] { return append("files.bbs", rt::open_mode::kReadWriteDenyAll); }},
      {"append, deny none", [&] { return append("FILES.BBS", rt::open_mode::kReadWriteDenyNone); }},
      {"create (truncate)", [&] { return rt::TextFile().Create(Dos("FILES.BBS")); }},
      {"create at a dangling link", [&] { return rt::TextFile().Create(Dos("DANGLING.TXT")); }},
      {"copy onto", [&] { return rt::TextFile::Copy(Dos("UPLOAD.ZIP"), Dos("FILES.BBS")); }},
      {"copy onto a dangling link", [&] { return rt::TextFile::Copy(Dos("UPLOAD.ZIP"), Dos("DANGLING.TXT")); }},
      {"rename onto", [&] { return rt::TextFile::Rename(Dos("UPLOAD.ZIP"), Dos("FILES.BBS")); }},
      {"move onto a dangling link", [&] { return rt::TextFile::Move(Dos("UPLOAD.ZIP"), Dos("DANGLING.TXT")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(c.write());
    EXPECT_EQ(rt::ErrorCode(), rt::err::kAccessDenied);
    EXPECT_FALSE(rt::Error().lock_conflict);  // nothing to wait for
    ExpectProtectedUntouched();
    EXPECT_EQ(drives_.ReadFile('C', "files/upload.zip"), "PK archive bytes");
  }
}

TEST_P(LinkWritesTest, ReadingThroughALinkStays) {
  rt::TextFile file;
  ASSERT_TRUE(file.Open(Dos("FILES.BBS"))) << rt::ErrorText();
  EXPECT_TRUE(file.ReadOnly());
  char line[13];
  ASSERT_TRUE(file.Next(line, sizeof line));
  EXPECT_EQ(std::string(line, sizeof line), "configuration");
  file.Close();
  ExpectProtectedUntouched();
}

INSTANTIATE_TEST_SUITE_P(BothMaps, LinkWritesTest, testing::Values(DriveMap::kDefault, DriveMap::kMapped),
                         [](const testing::TestParamInfo<DriveMap>& info) {
                           return info.param == DriveMap::kDefault ? "DefaultMap" : "MappedDrive";
                         });

}  // namespace
