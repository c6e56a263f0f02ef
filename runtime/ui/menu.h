// The pulldown menu: a bar of menus on a screen row, items with hot letters, shortcuts and
// status-line texts, separators and submenus. Chosen items are numbered -1, -2, ... in order.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ui/colours.h"

namespace rt::ui {

struct MenuItem {
  std::string text{};             // "&" marks the hot letter; without one, the first letter is it
  std::string status{};           // shown on the status row while the item is highlighted
  int shortcut = 0;             // a key that chooses the item while the bar waits (kCtrlX)
  bool separator = false;
  std::vector<MenuItem> submenu{};  // non-empty: the item opens a submenu and is not numbered
};

MenuItem Item(std::string text, std::string status = {}, int shortcut = 0);
MenuItem Separator();
MenuItem Submenu(std::string text, std::vector<MenuItem> items);

struct MenuTitle {
  std::string text{};              // on the bar; "&" as for items
  std::string status{};
  std::vector<MenuItem> items{};   // empty: the menu itself is chosen from the bar (and numbered)
};

MenuTitle Menu(std::string text, std::vector<MenuItem> items, std::string status = {});

struct MenuDecl {
  int row = 1;                   // screen row of the bar
  int status_row = 25;           // screen row of the status-line text; 0 = none
  std::string help_id{};
  ColourScheme colours{};
  std::vector<MenuTitle> menus{};
};

// Numbering: every item-less menu and every item that is not a submenu or a separator, in
// declaration order (depth first), gets -1, -2, ...
class Pulldown {
 public:
  explicit Pulldown(MenuDecl decl);
  ~Pulldown();
  Pulldown(const Pulldown&) = delete;
  Pulldown& operator=(const Pulldown&) = delete;

  void Open();   // draws the bar
  void Close();  // puts back what the bar and its menus covered
  bool IsOpen() const;

  // Preselects an item: the next Accept opens the bar with that item's menu down and the item
  // highlighted. 0 clears the preselection.
  void Select(int item);
  // Waits for the operator's choice: an item number (negative), or 0 for Esc on the bar.
  int Accept();

  // The number of the item whose text (with or without "&") is the given one; 0 when none.
  int ItemNumber(std::string_view text) const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace rt::ui
