// The main menu on the virtual screen: every item runs its own procedure.
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/globals.h"
#include "runtime/ui/keys.h"
#include "runtime/ui/virtual_terminal.h"
#include "tests/support/screen_helper.h"
#include "tests/support/shell_fixture.h"

namespace {

namespace ui = rt::ui;

class MainMenuTest : public kvtest::ShellTest {
 protected:
  ui::VirtualSession session_;
};

struct ItemCase {
  std::vector<int> keys;
  const char* shows;  // what the item's first window shows
};

TEST_F(MainMenuTest, EachItemOpensItsOwnWindow) {
  MakeFile("C:/KESTROVA.DOC", "The manual's first line\r\n");
  kv::ConfigFilePath = "C:\\KV_Conf";
  kv::TicFilePath = "C:\\KV_TIC";  // Check Directories and the browses open (and make) their tables
  kv::KeywordFilePath = "C:\\KV_KEY";
  const std::vector<ItemCase> cases = {
      {{ui::AltKey('S'), 'g'}, "Directory to Process:"},
      {{ui::AltKey('S'), 'i'}, "Select TIC.CFG"},
      {{ui::AltKey('S'), 'c'}, "Select Ok to Proceed"},
      {{ui::AltKey('P'), 'c'}, "Custom Process Setup"},
      {{ui::AltKey('A')}, "The manual's first line"},
      // The tables are empty: each browse opens its form for a first record at once.
      {{ui::AltKey('S'), 'k', 'b'}, "Update Sorting Information"},
      {{ui::AltKey('S'), 'k', 'o'}, "Update Sorting Information"},
      {{ui::AltKey('S'), 'k', 'p'}, "Update Sorting Information"},
      {{ui::AltKey('S'), 't'}, "Update TIC Information"},
  };
  for (const ItemCase& tc : cases) {
    SCOPED_TRACE(tc.shows);
    ui::VirtualSession session;  // its own, so that nothing typed for one item reaches the next
    for (int key : tc.keys) session->Key(key);
    const kvtest::WaitingScreen screen = kvtest::ScreenWhenWaiting(kv::MainMenu);
    EXPECT_TRUE(screen.Shows(tc.shows)) << screen.text;
  }
}

TEST_F(MainMenuTest, ShortcutEndsTheMenu) {
  session_->Key(ui::kCtrlX);
  kv::MainMenu();
  EXPECT_EQ(session_->Pending(), 0u);
}

}  // namespace
