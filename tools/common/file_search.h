// The files a DOS pattern finds, and whether two host paths name one file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/dos_view.h"

namespace tool {

// The files (not directories) a DOS pattern finds, in the order of the directory search.
std::vector<rt::DirEntry> FindFiles(std::string_view dos_pattern);
// True when both paths exist and lead (after links) to the same file.
bool SameHostFile(const std::string& a, const std::string& b);

}  // namespace tool
