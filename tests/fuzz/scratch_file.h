// Fuzz targets' scratch drive: a temporary host directory mapped as drive C:, holding the input as one file.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/dos_view.h"
#include "tools/common/entry_selector.h"

namespace kvfuzz {

// Writes the input to the file NAME in the scratch drive's root, which is the current directory.
inline void WriteScratchFile(const char* name, const uint8_t* data, size_t size) {
  static const std::string directory = [] {
    char pattern[] = "/tmp/kvfuzz.XXXXXX";
    if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) std::abort();
    rt::Dos().SetDrives({{'C', pattern}});
    return std::string(pattern);
  }();
  std::FILE* file = std::fopen((directory + "/" + name).c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

// After an extraction into the scratch drive: everything beside the archive must be a DOS base name
// (no temporary file, nothing a stored path chose); it is removed, so each input starts afresh.
inline void CheckAndEmptyScratchDirectory(const char* archive) {
  DIR* dir = ::opendir(".");
  if (dir == nullptr) std::abort();
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || name == archive) continue;
    if (tool::ExtractionName(name) != name) std::abort();
    ::unlink(name.c_str());
  }
  ::closedir(dir);
}

}  // namespace kvfuzz
