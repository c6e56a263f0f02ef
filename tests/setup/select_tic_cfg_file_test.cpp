// The TIC.CFG dialog: each Ok imports the chosen file and the dialog stays open; Cancel restores the start.
#include "setup/select_tic_cfg_file.h"

#include <gtest/gtest.h>

#include <string>

#include "app/globals.h"
#include "runtime/dos_view.h"
#include "runtime/ui/keys.h"
#include "runtime/ui/virtual_terminal.h"
#include "tests/support/screen_helper.h"
#include "tests/support/shell_fixture.h"

namespace {

namespace ui = rt::ui;

// Opened in C:\START; the file to import lies in C:\BBS. Tab goes from the Files list to the
// Directories list, whose first entry is "..\" in C:\START and BBS in the root.
class SelectTicCfgFileTest : public kvtest::ShellTest {
 protected:
  void SetUp() override {
    kvtest::ShellTest::SetUp();
    drives_->MakeDir('C', "START");
    MakeFile("C:/BBS/TIC.CFG", "AREA C:\\FILES\\UTIL UTIL\r\nPASSWORD SECRET\r\n");
    MakeFile("C:/BBS/OTHER.TXT", "not listed");
    kv::TicFilePath = "C:\\KV_TIC";
    ASSERT_TRUE(kv::TicFile.Create() && kv::TicFile.Open());
    ASSERT_TRUE(rt::Dos().SetPath("C:\\START"));
  }
  void TearDown() override {
    kv::TicFile.Close();
    kvtest::ShellTest::TearDown();
  }

  void WalkToBbsAndImport() {
    session_->Keys({ui::AltKey('F'), ui::kTab, ui::kEnter, ui::kEnter, ui::AltKey('F'), ui::kEnter});
  }

  size_t Areas() {
    size_t count = 0;
    kv::TicFile.SetToStart(kv::keys::kTicArea);
    while (kv::TicFile.Next()) ++count;
    return count;
  }

  ui::VirtualSession session_;
};

TEST_F(SelectTicCfgFileTest, StaysOpenAfterAnImport) {
  WalkToBbsAndImport();
  const kvtest::WaitingScreen screen = kvtest::ScreenWhenWaiting(kv::SelectTicCfgFile);
  EXPECT_EQ(Areas(), 1u);
  EXPECT_TRUE(screen.Shows("Select TIC.CFG")) << screen.text;
  EXPECT_TRUE(screen.Shows("C:\\BBS\\")) << screen.text;  // the directory the file was chosen in
  EXPECT_TRUE(screen.Shows("TIC.CFG")) << screen.text;
  EXPECT_FALSE(screen.Shows("OTHER.TXT")) << screen.text;  // the mask is *.CFG
}

TEST_F(SelectTicCfgFileTest, CancelAfterAnImportRestoresTheStartDirectory) {
  kv::WorkTextFileName = "C:\\CALLER";
  WalkToBbsAndImport();
  session_->Key(ui::kEsc);
  kv::SelectTicCfgFile();
  EXPECT_EQ(session_->Pending(), 0u);
  EXPECT_EQ(Areas(), 1u);
  EXPECT_EQ(rt::Dos().CurrentDirectory(), "C:\\START");
  EXPECT_TRUE(kv::WorkTextFileName.blank());
}

}  // namespace
