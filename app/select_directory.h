// The directory picker behind F5 of a directory field: walks the DOS tree, returns the directory chosen.
#pragma once

namespace kv {

// Leaves the chosen directory in WorkTextFileName without a trailing "\" (a root as "C:"), or
// blank after Cancel; the current drive and directory are those at opening again.
void SelectDirectory();

}  // namespace kv
