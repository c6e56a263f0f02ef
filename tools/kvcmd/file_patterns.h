// DOS file patterns for kvcmd's DEL, COPY and IF EXIST: wildcards, directories and the parts of a path.
#pragma once

#include <string>
#include <string_view>

namespace kvcmd {

bool HasWildcard(std::string_view path);
// The directory part of a DOS path with its separator ("..\", "C:", "" for a bare name).
std::string DirectoryPart(std::string_view path);
// True when the DOS path names an existing directory.
bool IsDirectory(std::string_view path);

}  // namespace kvcmd
