// Window-layer internals shared by its source files: input events, help ids of open windows.
#pragma once

#include <string>
#include <string_view>

#include "runtime/ui/session.h"

namespace rt::ui::detail {

// The next key or mouse event: the type-ahead first, then the backend (after presenting the
// screen). Records the mouse position and the last key code.
InputEvent NextEvent();

// The help ids of the open windows and menus, innermost last.
void PushHelpId(const std::string& id);
void PopHelpId();
std::string CurrentHelpId();
// What F1 shows for a window or menu: its own help id, or for one without (a message box, the stop
// box) the id of the innermost open window that has one.
std::string HelpIdFor(const std::string& own);
// F1 in a window or the pulldown reports the help id of the one that took the key (HelpIdFor its
// own) to the help shower. The help viewer becomes it when the program names its help file; with
// none, F1 does nothing. A session's reset keeps it.
using HelpShower = void (*)(std::string_view id);
void SetHelpShower(HelpShower shower);
void ReportHelp(const std::string& own);

// Forgets the type-ahead, last key, mouse position, colour table, look and help ids; 25 rows.
void ResetLayerState();

}  // namespace rt::ui::detail
