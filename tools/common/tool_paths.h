// Arguments of the stand-ins as paths: DOS paths, host paths handed over by Kestrova, base names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tool {

// The DOS path an argument names: a DOS path as it is; a relative host path ("./tools.zip",
// "../readme.zip") with "\" separators; an absolute host path through the drive map (nullopt when
// no drive holds it).
std::optional<std::string> ToDosPath(std::string_view argument);
// The host file an argument names, matched case-insensitively through the DOS view. An absolute
// host path outside every drive is taken as it is.
std::optional<std::string> ToHostPath(std::string_view argument);
// The last component of a stored or given path ("/" and "\" both separate).
std::string_view BaseName(std::string_view path);

}  // namespace tool
