// DOS name rules: 8.3 names, the characters DOS allows, and the DOS form of a host name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rt {

// A character DOS allows in a file name: letters, digits, the punctuation of the FAT rules and
// every byte from 128 up (code page 437 letters).
bool DosNameChar(char c);
// NAME or NAME.EXT with 1 to 8 and 1 to 3 allowed characters, in either letter case.
bool ValidShortName(std::string_view name);
// The name a directory search shows for a host name: the upper-case 8.3 name, ".NAME.EXT" for a
// hidden host name (a leading "."); nullopt for a name DOS cannot show.
std::optional<std::string> DosNameOfHost(std::string_view host_name);

}  // namespace rt
