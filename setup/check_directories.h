// Setup > Check Directories: makes the directories that the TIC areas, keyword rules and default path name.
#pragma once

namespace kv {

// Asks for confirmation, then makes one directory level per TIC area and keyword rule (counted on the
// screen) and the default path; nothing is reported per directory.
void CheckDirectories();

}  // namespace kv
