// DOS file patterns for kvcmd's DEL, COPY and IF EXIST: wildcards, directories and the parts of a path.
#include "tools/kvcmd/file_patterns.h"

#include <sys/stat.h>

#include "runtime/dos_view.h"

namespace kvcmd {

bool HasWildcard(std::string_view path) { return path.find_first_of("*?") != std::string_view::npos; }

std::string DirectoryPart(std::string_view path) {
  size_t end = path.find_last_of("\\/:");
  return end == std::string_view::npos ? std::string() : std::string(path.substr(0, end + 1));
}

bool IsDirectory(std::string_view path) {
  std::optional<std::string> host = rt::Dos().HostPath(path);
  struct stat st {};
  return host && ::stat(host->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace kvcmd
