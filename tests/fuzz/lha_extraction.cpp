// Fuzz target: lha's extraction through liblhasa ends on any bytes, writes only DOS base names into
// the current directory, and leaves no temporary file behind.
#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/dos_view.h"
#include "tests/fuzz/hang_limit.h"
#include "tests/fuzz/scratch_file.h"
#include "tools/common/entry_selector.h"
#include "tools/common/lha_extraction.h"

namespace {

// Everything extracted is removed again, so each input starts from the archive alone.
void CheckAndEmptyDirectory(const char* archive) {
  DIR* dir = ::opendir(".");
  if (dir == nullptr) std::abort();
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || name == archive) continue;
    if (tool::ExtractionName(name) != name) std::abort();  // a temporary file or a name DOS cannot hold
    ::unlink(name.c_str());
  }
  ::closedir(dir);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool capped = ::setenv("KESTROVA_EXTRACT_CAP", "65536", 1) == 0;
  if (!capped) std::abort();
  kvfuzz::WriteScratchFile("FUZZ.LZH", data, size);
  tool::ToolCommand command;
  command.archive = "FUZZ.LZH";
  command.overwrite = true;
  const int code = tool::ExtractLhaArchive(command);
  if (code < 0 || code > 4) std::abort();
  CheckAndEmptyDirectory("FUZZ.LZH");
  return 0;
}
