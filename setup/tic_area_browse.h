// The TIC-area table's browse.
#pragma once

namespace kv {

// Runs until Exit, in area order with a locator on the area (see RunTableBrowse for select mode
// and the empty table).
void BrowseTicAreas();

}  // namespace kv
