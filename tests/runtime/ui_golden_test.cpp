// Golden screens: a demo form and the pulldown menu, compared with text dumps in tests/fixtures/ui.
// Set KV_UPDATE_GOLDEN=1 to rewrite the dumps after a deliberate change of the look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/queue.h"
#include "runtime/ui/ui.h"
#include "runtime/ui/virtual_terminal.h"

namespace ui = rt::ui;

namespace {

// Compares a dump with its file or, in update mode, writes the file and returns without comparing.
// A run with the variable set therefore proves nothing about the screens; run the tests again
// without it.
void ExpectGolden(const std::string& name, const std::string& dump) {
  std::string path = std::string(KV_SOURCE_DIR) + "/tests/fixtures/ui/" + name;
  if (std::getenv("KV_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(path, std::ios::binary) << dump;
    return;
  }
  // Read and written as binary so that line ends and the bytes of the frame characters are
  // compared exactly.
  std::ifstream in(path, std::ios::binary);
  // Leaves only this helper, not the calling test. A missing file is thus reported by name and not
  // as a difference from an empty screen.
  ASSERT_TRUE(in) << "missing golden file " << path;
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(dump, expected.str()) << "screen differs from " << path;
}

// Puts each kind of control on one screen, with values that show their edges: a path longer than
// its 30 columns, a number with blanks in front, a chosen option, a ticked box and a list with two
// heading lines.
TEST(UiGolden, DemoForm) {
  ui::VirtualSession session;
  rt::FString<30> action("Record will be changed");
  rt::Long order(42);
  rt::FString<132> path("C:\\FILES\\UTILITIES\\ARCHIVERS\\DOS\\OLD\\VERSIONS");
  rt::FString<11> fail("Delete File");
  rt::Byte check = 1;
  rt::Queue<rt::FString<30>> lines;
  // The first two lines serve as the list's heading, which Fixed(2) keeps in place.
  for (const char* t : {"Area         Path", "\xC4\xC4\xC4\xC4", "FILEGATE     C:\\FG", "NODELIST     C:\\NL"}) {
    lines.buffer = t;
    lines.Add();
  }
  ui::Window w({.height = 16, .width = 60, .title = "Update Demo", .frame = ui::Frame::kDouble, .shadow = true,
                .controls = {
                    ui::Entry(2, 16, "s30", &action).DisplayOnly(),
                    ui::Prompt(4, 3, "&Order:"), ui::Entry(4, 16, "n_4", &order),
                    ui::Prompt(5, 3, "&Path:"), ui::Entry(5, 16, "s30", &path).Upper(),
                    ui::Options(7, 3, 5, 20, "If invalid:", &fail,
                                {{8, 5, "&Skip"}, {9, 5, "&Delete File"}, {10, 5, "&Move File to"}}),
                    ui::Check(7, 26, "Check .&TIC Files", &check),
                    ui::List(9, 26, 4, 30, lines).Fixed(2),
                    ui::Button(14, 16, "   &Ok   ").Key(ui::kEnter),
                    ui::Button(14, 32, "  &Cancel  ").Key(ui::kEsc),
                }});
  w.Open();
  // Dump includes its last row. The window fills 16 rows, Row() to Row() + 15, so the extra one
  // takes in the shadow below.
  ExpectGolden("demo_form.txt", session->Dump(w.Row(), w.Row() + 16));
}

TEST(UiGolden, MenuWithSubmenuOpen) {
  ui::VirtualSession session;
  ui::Pulldown menu({.row = 2,
                     .menus = {ui::Menu("Files", {ui::Item("E&xit", "Exit Kestrova", ui::kCtrlX)}),
                               ui::Menu("Setup", {ui::Item("General"),
                                                  ui::Submenu("Keywords and Phrases",
                                                              {ui::Item("By Phrase"), ui::Item("By &Order")}),
                                                  ui::Separator(), ui::Item("Check Directories")}),
                               ui::Menu("About", {})}});
  menu.Open();
  // Items are looked up by their text including the hot letter mark. Selecting one inside a
  // submenu opens the menus that lead to it, so no keys are needed.
  menu.Select(menu.ItemNumber("By &Order"));
  // The empty script stops Accept with the menus still open, ready for the dump.
  EXPECT_THROW(menu.Accept(), ui::ScriptExhausted);
  ExpectGolden("menu.txt", session->Dump(2, 9));
}

TEST(UiGolden, FileExitWithShortcut) {
  ui::VirtualSession session;
  ui::Pulldown menu({.row = 1, .status_row = 0,
                     .menus = {ui::Menu("Files", {ui::Item("E&xit", "Exit Kestrova", ui::kCtrlX)})}});
  menu.Open();
  // Pulls down the Files menu without naming an item; the dump below shows it open.
  menu.Select(-1);
  EXPECT_THROW(menu.Accept(), ui::ScriptExhausted);
  // Kept in the code because it is so small: row 1 is the menu bar and rows 2 to 4 the open menu.
  // Blanks at the end of a row are not part of a dump.
  EXPECT_EQ(session->Dump(1, 4),
            "  Files\n"
            " ┌──────────────┐\n"
            " │ Exit  Ctrl+X │\n"
            " └──────────────┘\n");
}

}  // namespace
