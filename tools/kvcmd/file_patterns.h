// DOS file patterns for kvcmd's DEL, COPY and IF EXIST: searches and the parts of a path.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/dos_view.h"

namespace kvcmd {

bool HasWildcard(std::string_view path);
// The directory part of a DOS path with its separator ("..\", "C:", "" for a bare name).
std::string DirectoryPart(std::string_view path);
// The files (not directories) a DOS pattern finds, in the order of the directory search.
std::vector<rt::DirEntry> FindFiles(std::string_view pattern);
// True when the DOS path names an existing directory.
bool IsDirectory(std::string_view path);

}  // namespace kvcmd
