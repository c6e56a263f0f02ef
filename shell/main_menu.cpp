// The main menu: one table of its items and their procedures, which builds the bar and runs the choices.
#include "shell/main_menu.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/processing_run.h"
#include "runtime/ui/keys.h"
#include "setup/check_directories.h"
#include "setup/process_custom.h"
#include "setup/keyword_browses.h"
#include "setup/setup_general.h"
#include "setup/select_tic_cfg_file.h"
#include "setup/tic_area_browse.h"
#include "shell/document_viewer.h"

namespace kv {
namespace {

namespace ui = rt::ui;

// An item of the bar's menus, in the order they are shown: an item of a menu or of a submenu in
// it, a separator, or a menu without items, which is chosen from the bar itself.
struct MainMenuRow {
  std::string_view menu;
  std::string_view submenu{};  // the submenu the item is in; empty for none
  std::string_view item{};     // empty: the row is the menu itself (or a separator)
  std::string_view status{};
  int shortcut = 0;
  bool separator = false;
  std::function<void()> run{};  // empty: the item ends the menu
};

const MainMenuRow kRows[] = {
    {.menu = "Files", .item = "E&xit", .status = "Exit Kestrova", .shortcut = ui::kCtrlX},
    {.menu = "Setup", .item = "General", .run = [] { UpdateSetupGeneral(); }},
    {.menu = "Setup", .submenu = "Keywords and Phrases", .item = "By Phrase",
     .run = BrowseKeywordsByPhrase},
    {.menu = "Setup", .submenu = "Keywords and Phrases", .item = "By &Order",
     .run = BrowseKeywordsByOrder},
    {.menu = "Setup", .submenu = "Keywords and Phrases", .item = "By &Path",
     .run = BrowseKeywordsByPath},
    {.menu = "Setup", .item = "TIC Areas", .run = BrowseTicAreas},
    {.menu = "Setup", .separator = true},
    {.menu = "Setup", .item = "&Import from TIC.CFG", .run = SelectTicCfgFile},
    {.menu = "Setup", .item = "Check Directories", .run = CheckDirectories},
    {.menu = "Process", .item = "Normal", .run = RunProcessing},
    {.menu = "Process", .item = "Custom", .run = [] { ProcessCustom(); }},
    {.menu = "About", .run = ViewDocumentation},
};

// The row of a chosen item. The pulldown numbers its choices -1, -2, ... in the order they are
// declared, which is the order of the rows without the separators.
const MainMenuRow* ChosenRow(int item) {
  int number = 0;
  for (const MainMenuRow& row : kRows) {
    if (row.separator) continue;
    if (--number == item) return &row;
  }
  return nullptr;
}

ui::MenuItem ItemOf(const MainMenuRow& row) {
  if (row.separator) return ui::Separator();
  return ui::Item(std::string(row.item), std::string(row.status), row.shortcut);
}

}  // namespace

ui::MenuDecl MainMenuDecl() {
  ui::MenuDecl decl{.row = 2, .status_row = 25, .help_id = "INTRODUCTION"};
  for (const MainMenuRow& row : kRows) {
    if (decl.menus.empty() || decl.menus.back().text != row.menu) decl.menus.push_back(ui::Menu(std::string(row.menu), {}));
    std::vector<ui::MenuItem>& items = decl.menus.back().items;
    if (row.item.empty() && !row.separator) continue;
    if (row.submenu.empty()) {
      items.push_back(ItemOf(row));
      continue;
    }
    if (items.empty() || items.back().submenu.empty() || items.back().text != row.submenu)
      items.push_back(ui::Submenu(std::string(row.submenu), {}));
    items.back().submenu.push_back(ItemOf(row));
  }
  return decl;
}

void MainMenu() {
  ui::Pulldown menu(MainMenuDecl());
  menu.Open();
  int last_choice = 0;
  for (;;) {
    menu.Select(last_choice);  // 0 after Esc: the bar opens without a preselected item
    last_choice = menu.Accept();
    const MainMenuRow* chosen = ChosenRow(last_choice);  // none after Esc on the bar
    if (chosen != nullptr && !chosen->run) break;
    menu.Close();
    if (chosen != nullptr) chosen->run();
    menu.Open();
  }
  menu.Close();
}

}  // namespace kv
