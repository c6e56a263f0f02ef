// The pulldown menu on the virtual terminal: numbering, preselection, submenu, hot letters, shortcuts.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/ui/ui.h"
#include "runtime/ui/virtual_terminal.h"

namespace ui = rt::ui;

namespace {

// A bar with every kind of entry: a shortcut with a status text, a submenu, a separator, explicit
// and first-letter hot letters, and a menu without items.
ui::MenuDecl SmallMenu() {
  return {.row = 2, .help_id = "MENU",
          .menus = {
              ui::Menu("Game", {ui::Item("&Quit", "Leave the game", ui::kCtrlX)}),
              ui::Menu("Shapes", {ui::Item("Circle"),
                                  ui::Submenu("Kinds of Polygon",
                                              {ui::Item("Triangle"), ui::Item("S&quare"), ui::Item("&Pentagon")}),
                                  ui::Item("Tiles"), ui::Separator(), ui::Item("&Import Shapes"),
                                  ui::Item("Check Sizes")}),
              ui::Menu("Run", {ui::Item("Fast"), ui::Item("Slow")}),
              ui::Menu("Help", {}),
          }};
}

TEST(UiMenu, ItemsAreNumberedInDeclarationOrder) {
  ui::VirtualSession session;
  ui::Pulldown menu(SmallMenu());
  EXPECT_EQ(menu.ItemNumber("&Quit"), -1);
  EXPECT_EQ(menu.ItemNumber("Circle"), -2);
  EXPECT_EQ(menu.ItemNumber("Triangle"), -3);
  EXPECT_EQ(menu.ItemNumber("Pentagon"), -5);
  EXPECT_EQ(menu.ItemNumber("Tiles"), -6);
  EXPECT_EQ(menu.ItemNumber("Import Shapes"), -7);
  EXPECT_EQ(menu.ItemNumber("Slow"), -10);
  EXPECT_EQ(menu.ItemNumber("Help"), -11);
  EXPECT_EQ(menu.ItemNumber("Kinds of Polygon"), 0);
}

// A key, or a click on a screen position.
struct MenuEvent {
  MenuEvent(int key) : key(key) {}  // NOLINT: a key list reads as plain key codes
  static MenuEvent Click(int row, int col) {
    MenuEvent e(0);
    e.row = row;
    e.col = col;
    return e;
  }
  int key;
  int row = 0, col = 0;  // a click when row is set
};

struct ChoiceCase {
  const char* name;
  int preselect;
  std::vector<MenuEvent> events;
  int chosen;
};

TEST(UiMenu, OperatorChoices) {
  const std::vector<ChoiceCase> cases = {
      {"Esc on the bar chooses nothing", 0, {ui::kEsc}, 0},
      {"Enter opens a menu and chooses its first item", 0, {ui::kEnter, ui::kEnter}, -1},
      {"shortcut from the bar", 0, {ui::kCtrlX}, -1},
      {"shortcut with another menu open", -9, {ui::kCtrlX}, -1},
      {"hot letter of a menu, then of an item", 0, {'s', 't'}, -6},
      {"explicit hot letter of an item", 0, {'s', 'i'}, -7},
      {"Alt+letter opens a menu from anywhere", -9, {ui::AltKey('S'), ui::kDown, ui::kDown, ui::kEnter}, -6},
      {"submenu by arrows", 0, {'s', ui::kDown, ui::kRight, ui::kDown, ui::kEnter}, -4},
      {"submenu hot letter", 0, {'s', 'k', 'p'}, -5},
      {"separator is skipped", -6, {ui::kDown, ui::kEnter}, -7},
      {"a menu without items is chosen from the bar", 0, {ui::kLeft, ui::kEnter}, -11},
      {"hot letter of a menu without items", 0, {'h'}, -11},
      {"preselection opens on the item", -10, {ui::kEnter}, -10},
      {"preselection inside the submenu", -5, {ui::kEnter}, -5},
      {"Esc steps back: submenu, menu, bar", -4, {ui::kEsc, ui::kEsc, ui::kEsc}, 0},
      {"Left from a menu opens the previous one", -9, {ui::kLeft, ui::kEnter}, -2},
      {"Left in a submenu steps back to its menu", -4, {ui::kLeft, ui::kDown, ui::kEnter}, -6},
      {"Right in a submenu opens the next menu", -4, {ui::kRight, ui::kEnter}, -9},
      {"shortcut from inside the submenu", -4, {ui::kCtrlX}, -1},
      // The bar is row 2; "Shapes" drops its box at column 9, rows 3-10, its submenu box at column 30.
      {"click on a menu without items on the bar", -9, {MenuEvent::Click(2, 25)}, -11},
      {"click in the menu beside the open submenu", -4, {MenuEvent::Click(6, 13)}, -6},
      {"click outside every box closes them", -4, {MenuEvent::Click(20, 70), ui::kEnter, ui::kEnter}, -2},
      {"click on a separator closes the menu", -6, {MenuEvent::Click(7, 13), ui::kDown, ui::kEnter}, -2},
  };
  for (const ChoiceCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    ui::VirtualSession session;
    ui::Pulldown menu(SmallMenu());
    menu.Open();
    menu.Select(tc.preselect);
    for (const MenuEvent& e : tc.events) {
      if (e.row != 0) session->Click(e.row, e.col);
      else session->Key(e.key);
    }
    try {
      EXPECT_EQ(menu.Accept(), tc.chosen);
    } catch (const ui::ScriptExhausted& e) {
      ADD_FAILURE() << e.what();
    }
    EXPECT_EQ(session->Pending(), 0u);
  }
}

TEST(UiMenu, MouseChoosesFromTheBarAndTheMenu) {
  ui::VirtualSession session;
  ui::Pulldown menu(SmallMenu());
  menu.Open();
  session->Click(2, 12);  // "Shapes" on the bar
  session->Click(5, 13);  // "Kinds of Polygon", the second item of its menu
  session->Click(6, 38);  // "Triangle", the first item of the submenu to the right
  EXPECT_EQ(menu.Accept(), -3);
}

TEST(UiMenu, StatusLineShowsTheHighlightedItemsText) {
  ui::VirtualSession session;
  ui::Pulldown menu(SmallMenu());
  menu.Open();
  menu.Select(-1);
  session->Key(ui::kF10);  // not a menu key: the script then runs out while the menu is down
  EXPECT_THROW(menu.Accept(), ui::ScriptExhausted);
  EXPECT_EQ(session->Row(25).substr(0, 14), "Leave the game");
  menu.Close();  // the terminal froze when the script ran out: read the screen model itself
  EXPECT_EQ(ui::TheScreen().RowText(25).substr(0, 14), std::string(14, ' '));
  EXPECT_EQ(ui::TheScreen().RowText(2).substr(0, 14), std::string(14, ' '));
}

}  // namespace
