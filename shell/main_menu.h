// The main menu: the pulldown bar on row 2 and the procedure behind each item.
#pragma once

#include "runtime/ui/menu.h"

namespace kv {

rt::ui::MenuSpec MainMenuPulldownSpec();
// Runs the menu until Exit; the bar opens again on the item chosen last.
void MainMenu();

}  // namespace kv
