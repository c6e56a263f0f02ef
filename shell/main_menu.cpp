// The main menu loop and the table of its items' procedures.
#include "shell/main_menu.h"

#include <functional>
#include <string_view>

#include "engine/processing_run.h"
#include "runtime/ui/keys.h"
#include "shell/not_available.h"

namespace kv {
namespace {

namespace ui = rt::ui;

// Used both to build the item and to look up its number, so the two spellings cannot drift apart.
constexpr std::string_view kExit = "E&xit";

struct MenuAction {
  std::string_view item;
  std::function<void()> run;
};

// The closure copies only the view, not the characters, so the name passed in must outlive the
// table; string literals do.
std::function<void()> NotAvailable(std::string_view function) {
  return [function] { ShowNotAvailable(function); };
}

// Rows are matched by text, not position, so their order is free, but each text has to agree with
// MainMenuPulldownSpec, "&" included. Exit has no row because MainMenu leaves its loop before
// RunItem is reached.
const MenuAction kActions[] = {
    {"General", NotAvailable("Setup - General")},
    {"By Phrase", NotAvailable("Keywords and Phrases by Phrase")},
    {"By &Order", NotAvailable("Keywords and Phrases by Order")},
    {"By &Path", NotAvailable("Keywords and Phrases by Path")},
    {"TIC Areas", NotAvailable("TIC Areas")},
    {"&Import from TIC.CFG", NotAvailable("Import from TIC.CFG")},
    {"Check Directories", NotAvailable("Check Directories")},
    {"Normal", RunProcessing},
    {"Custom", NotAvailable("Process - Custom")},
    {"About", NotAvailable("About")},
};

// Turns each row's text into a number through the same menu that returned the choice; a number
// that no row matches runs nothing.
void RunItem(const ui::Pulldown& menu, int item) {
  if (item == 0) return;  // Esc on the bar
  for (const MenuAction& action : kActions) {
    if (menu.ItemNumber(action.item) == item) action.run();
  }
}

}  // namespace

ui::MenuSpec MainMenuPulldownSpec() {
  return {.row = 2, .status_row = 25, .help_id = "INTRODUCTION",
          .menus = {
              ui::Menu("Files", {ui::Item(std::string(kExit), "Exit Kestrova", ui::kCtrlX)}),
              ui::Menu("Setup", {ui::Item("General"),
                                 ui::Submenu("Keywords and Phrases",
                                             {ui::Item("By Phrase"), ui::Item("By &Order"), ui::Item("By &Path")}),
                                 ui::Item("TIC Areas"), ui::Separator(), ui::Item("&Import from TIC.CFG"),
                                 ui::Item("Check Directories")}),
              ui::Menu("Process", {ui::Item("Normal"), ui::Item("Custom")}),
              ui::Menu("About", {}),
          }};
}

// Shows the menu again after each action until Exit is chosen. The last choice is kept across
// rounds, so the menu comes back on the item just run.
void MainMenu() {
  ui::Pulldown menu(MainMenuPulldownSpec());
  const int exit_item = menu.ItemNumber(kExit);
  menu.Open();
  int last_choice = 0;
  for (;;) {
    menu.Select(last_choice);  // 0 after Esc: the bar opens without a preselected item
    last_choice = menu.Accept();
    if (last_choice == exit_item) break;
    // Closed before the action, so the action does not draw over an open menu, and reopened
    // afterwards for the next Accept.
    menu.Close();
    RunItem(menu, last_choice);
    menu.Open();
  }
  // The break leaves the menu open, so it is closed here.
  menu.Close();
}

}  // namespace kv
