// The files an add command names: DOS wildcard searches over the arguments, each file once.
#pragma once

#include <string>
#include <vector>

#include "runtime/dos_view.h"

namespace tool {

// The files that the patterns find (their DOS names are the names they are added under). A pattern
// that finds nothing is reported; skip_host_path (the archive itself) is never selected.
std::vector<rt::DirEntry> FilesToAdd(const std::vector<std::string>& patterns, const std::string& skip_host_path);

}  // namespace tool
