// Renaming the current file to a name made only of ISO 9660 characters.
#pragma once

#include <string>
#include <string_view>

namespace kv {

// The name cut to 12 characters with every character but 0-9, A-Z and "." turned into "_".
std::string IsoName(std::string_view name);

// Renames the file named by the current WorkQueue record's EntryName when its name needs it; never
// replaces a file. After a rename the record buffer and the queue entry (which keeps its place)
// both hold the new name. True when the file was renamed.
bool RenameToIso();

}  // namespace kv
