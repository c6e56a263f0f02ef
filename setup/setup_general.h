// Setup - General: page 1 of the configuration form, its page controller, and the store of the configuration.
#pragma once

#include <string_view>

#include "runtime/binary_fields.h"
#include "runtime/fixed_string.h"
#include "runtime/ui/window.h"
#include "setup/setup_page_controller.h"

namespace kv {

// Edits record 1 of CON over five pages and stores it when the operator chooses OK and nobody
// else changed it meanwhile. A way out that stores nothing leaves CON as read; after a store the
// archiver working commands are built again from it. The last key code afterwards is Esc when the
// form was left with its Cancel key. pages stands in for the page procedures in tests.
void UpdateSetupGeneral(SetupPageLookup pages = SetupPageProcedure);

// Page 1 is shared with the custom run, which shows it under a title of its own.
inline constexpr std::string_view kSetupOk = "   &Ok   ";
inline constexpr std::string_view kSetupCancel = "  &Cancel  ";

// The window of page 1 over CON, the controller's page line and the action line.
rt::ui::WindowDecl SetupBasePageDecl(std::string_view title, SetupPageController& pages, rt::FString<30>* action_text);

// Page 1's own keys for a field the accept returned: Alt+2 to Alt+5 choose a page, F5 looks up a
// path field, Next Page runs the page loop with the form's action.
void SetupBasePageField(rt::ui::Window& window, SetupPageController& pages, int field, rt::Byte action,
                        const rt::FString<30>& action_text);

}  // namespace kv
