// Choosing where a described file goes: default, TIC area or keyword table, by CON.BASEDON.
#pragma once

#include <string>

namespace kv {

struct Destination {
  std::string path;     // destination directory, without trailing blanks
  std::string listing;  // listing name, without trailing blanks; may exceed kListingNameWidth
  bool keyword_matched = false;
};

// The destination of the current file from the defaults, the TIC buffer and the keyword table.
Destination ChooseDestination();

}  // namespace kv
