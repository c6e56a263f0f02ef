// The main window: the full screen behind the menu, with the title and the name in block letters.
#pragma once

#include "runtime/ui/window.h"

namespace kv {

// The window's declaration; its owner opens it for the program's whole run.
rt::ui::WindowDecl MainWindowDecl();

}  // namespace kv
