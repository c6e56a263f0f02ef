// Arguments of the stand-ins as paths: DOS paths, host paths handed over by Kestrova, base names.
#include "tools/common/tool_paths.h"

#include <algorithm>

#include "runtime/dos_view.h"

namespace tool {

std::optional<std::string> ToDosPath(std::string_view argument) {
  if (argument.empty()) return std::nullopt;
  if (argument.front() == '/') return rt::Dos().DosPathOfHost(argument);
  std::string dos(argument);
  std::replace(dos.begin(), dos.end(), '/', '\\');
  return dos;
}

std::optional<std::string> ToHostPath(std::string_view argument) {
  std::optional<std::string> dos = ToDosPath(argument);
  if (!dos) {
    if (!argument.empty() && argument.front() == '/') return std::string(argument);
    return std::nullopt;
  }
  return rt::Dos().HostPath(*dos);
}

std::string_view BaseName(std::string_view path) {
  size_t separator = path.find_last_of("/\\");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

}  // namespace tool
