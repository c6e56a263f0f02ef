// Check Directories over real TIC-area and keyword files on temporary drives.
#include "setup/check_directories.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/ui/keys.h"
#include "runtime/ui/virtual_terminal.h"
#include "app/globals.h"
#include "tests/support/screen_helper.h"
#include "tests/support/shell_fixture.h"

namespace {

namespace ui = rt::ui;

// Fills a TIC-area table, a keyword table and the default path, then runs CheckDirectories on
// scripted keys and looks at the host directories it leaves. Each row of the table test gets new
// drives, cleared globals and newly created tables, so a directory made for one row cannot satisfy
// the next. The last test gives no keys and inspects the window while it waits.
struct Case {
  const char* name;
  std::vector<const char*> tic_paths;
  std::vector<const char*> keyword_paths;
  const char* default_path;
  std::vector<int> keys;
  std::vector<const char*> made;      // host directories that exist afterwards ("C:/..." form)
  std::vector<const char*> not_made;  // and those that do not
};

class CheckDirectoriesTest : public kvtest::ShellTest {
 protected:
  void SetUp() override {
    kvtest::ShellTest::SetUp();
    kv::TicFilePath = "C:\\KV_TIC";
    kv::KeywordFilePath = "C:\\KV_KEY";
  }
  // Both tables live on the temporary drives, so they are closed before the base class tears down.
  void TearDown() override {
    kv::TicFile.Close();
    kv::KeyFile.Close();
    kvtest::ShellTest::TearDown();
  }

  void Fill(const Case& c) {
    ASSERT_TRUE(kv::TicFile.Create() && kv::TicFile.Open());
    for (size_t i = 0; i < c.tic_paths.size(); ++i) {
      kv::TIC = kv::TicRecord{};
      // The index in the name fixes the key order: tic_paths[0] becomes AREA0 and is reached
      // before AREA1.
      kv::TIC.AREA = "AREA" + std::to_string(i);
      kv::TIC.PATH = c.tic_paths[i];
      ASSERT_TRUE(kv::TicFile.Add()) << rt::ErrorText();
    }
    ASSERT_TRUE(kv::KeyFile.Create() && kv::KeyFile.Open());
    for (size_t i = 0; i < c.keyword_paths.size(); ++i) {
      kv::KEY = kv::KeyRecord{};
      kv::KEY.ORDER = static_cast<int>(i + 1);
      kv::KEY.PHRASE = "PHRASE" + std::to_string(i);
      kv::KEY.PATH = c.keyword_paths[i];
      ASSERT_TRUE(kv::KeyFile.Add()) << rt::ErrorText();
    }
    kv::CON.DEFAULTPATH = c.default_path;
  }

  ui::VirtualSession session_;
};

TEST_F(CheckDirectoriesTest, MakesOneLevelPerPathOnlyAfterOk) {
  // In the second row AREA0 asks for C:\TIC\UTIL while C:\TIC is still missing and gets nothing;
  // AREA1 then makes C:\TIC, and UTIL is not tried again. LONGNAMEDDIR fails by length: 12
  // characters where a DOS name takes 8.
  const Case cases[] = {
      {"empty tables: only the default path", {}, {}, "C:\\FILES", {ui::kEnter}, {"C:/FILES"}, {}},
      {"areas, rules and the default path",
       {"C:\\TIC\\UTIL", "C:\\TIC", "D:\\AREA"},
       {"C:\\GAMES"},
       "",
       {ui::kEnter},
       {"C:/TIC", "D:/AREA", "C:/GAMES"},
       {"C:/TIC/UTIL"}},  // AREA0 comes before AREA1, which makes its parent
      {"a missing parent makes nothing", {"C:\\NEW\\SUB"}, {}, "", {ui::kEnter}, {}, {"C:/NEW", "C:/NEW/SUB"}},
      {"Esc touches nothing", {"C:\\TIC"}, {"C:\\GAMES"}, "C:\\FILES", {ui::kEsc}, {}, {"C:/TIC", "C:/GAMES", "C:/FILES"}},
      {"Cancel touches nothing", {"C:\\TIC"}, {}, "C:\\FILES", {ui::kTab, ui::kEnter}, {}, {"C:/TIC", "C:/FILES"}},
      {"paths DOS cannot name make nothing",
       {"C:\\BAD*DIR", "C:\\LONGNAMEDDIR"},
       {"C:\\A|B"},
       "C:\\OK",
       {ui::kEnter},
       {"C:/OK"},
       {"C:/BAD*DIR", "C:/LONGNAMEDDIR", "C:/A|B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drives_.reset();  // its destructor puts back the map it found
    // Without the reset above, the new drives would be built first and the old destructor would
    // run last, putting its earlier map over the new one.
    drives_ = std::make_unique<kvtest::TempDrives>("CD");
    kv::ClearGlobals();
    kv::TicFilePath = "C:\\KV_TIC";
    kv::KeywordFilePath = "C:\\KV_KEY";
    Fill(c);
    // The keys are queued first because CheckDirectories reads them itself and returns only when
    // its window is left.
    for (int key : c.keys) session_->Key(key);
    kv::CheckDirectories();
    for (const char* dir : c.made) EXPECT_TRUE(HostExists(dir)) << dir;
    for (const char* dir : c.not_made) EXPECT_FALSE(HostExists(dir)) << dir;
    // Closed here because the next row replaces the drives the table files lie on.
    kv::TicFile.Close();
    kv::KeyFile.Close();
  }
}

// The path occurs three times and no key is queued, so C:\SAME could exist only if it were made
// before the answer.
TEST_F(CheckDirectoriesTest, TheWindowAsksBeforeMakingAnything) {
  Case c{"two areas with one path", {"C:\\SAME", "C:\\SAME"}, {"C:\\SAME"}, "", {}, {}, {}};
  Fill(c);
  const kvtest::WaitingScreen asking = kvtest::ScreenWhenWaiting(kv::CheckDirectories);
  EXPECT_TRUE(asking.Shows("Check Directories")) << asking.text;
  EXPECT_TRUE(asking.Shows("Select Ok to Proceed")) << asking.text;
  EXPECT_TRUE(asking.Shows("TIC area and Keyword databases and")) << asking.text;
  EXPECT_FALSE(HostExists("C:/SAME"));
}

}  // namespace
