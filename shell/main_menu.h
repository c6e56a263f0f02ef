// The main menu: the pulldown bar on row 2 and the procedure behind each item.
#pragma once

#include "runtime/ui/menu.h"

namespace kv {

// The bar and its menus, built from the table of items that MainMenu runs.
rt::ui::MenuDecl MainMenuDecl();
// Runs the menu until Exit; the bar opens again on the item chosen last.
void MainMenu();

}  // namespace kv
