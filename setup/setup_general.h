// Setup - General: page 1 of the configuration form, its page controller, and the store of the configuration.
#pragma once

#include "setup/setup_page_controller.h"

namespace kv {

// Edits record 1 of CON over five pages and stores it when the operator chooses OK and nobody
// else changed it meanwhile. A way out that stores nothing leaves CON as read; after a store the
// archiver working commands are built again from it. The last key code afterwards is Esc when the
// form was left with its Cancel key. pages stands in for the page procedures in tests.
void UpdateSetupGeneral(SetupPageLookup pages = SetupPageProcedure);

}  // namespace kv
