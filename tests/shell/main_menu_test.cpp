// The main menu on the virtual screen: every item runs its own procedure.
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <vector>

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
  const char* shows;      // the name in the item's "not available yet" message, or what its window shows
  bool stand_in = true;   // the item still shows the "not available yet" message
};

TEST_F(MainMenuTest, EachItemRunsItsOwnProcedure) {
  const std::vector<ItemCase> cases = {
      {{ui::AltKey('S'), 'g'}, "Directory to Process:", false},
      {{ui::AltKey('S'), 'k', 'b'}, "Keywords and Phrases by Phrase"},
      {{ui::AltKey('S'), 'k', 'o'}, "Keywords and Phrases by Order"},
      {{ui::AltKey('S'), 'k', 'p'}, "Keywords and Phrases by Path"},
      {{ui::AltKey('S'), 't'}, "TIC Areas"},
      {{ui::AltKey('S'), 'i'}, "Import from TIC.CFG"},
      {{ui::AltKey('S'), 'c'}, "Check Directories"},
      {{ui::AltKey('P'), 'c'}, "Custom Process Setup", false},
      {{ui::AltKey('A')}, "About"},
  };
  kv::ConfigFilePath = "C:\\KV_Conf";
  for (const ItemCase& tc : cases) {
    SCOPED_TRACE(tc.shows);
    for (int key : tc.keys) session_->Key(key);
    const kvtest::WaitingScreen screen = kvtest::ScreenWhenWaiting(kv::MainMenu);
    EXPECT_TRUE(screen.Shows(tc.shows)) << screen.text;
    EXPECT_EQ(screen.Shows("is not available yet."), tc.stand_in) << screen.text;
  }
}

TEST_F(MainMenuTest, ShortcutEndsTheMenu) {
  session_->Key(ui::kCtrlX);
  kv::MainMenu();
  EXPECT_EQ(session_->Pending(), 0u);
}

}  // namespace
