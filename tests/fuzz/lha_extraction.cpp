// Fuzz target: lha's extraction through liblhasa ends on any bytes, writes only DOS base names into
// the current directory, and leaves no temporary file behind.
#include <cstdint>
#include <cstdlib>

#include "tests/fuzz/hang_limit.h"
#include "tests/fuzz/scratch_file.h"
#include "tools/common/lha_extraction.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool capped = ::setenv("KESTROVA_EXTRACT_CAP", "65536", 1) == 0;
  if (!capped) std::abort();
  kvfuzz::WriteScratchFile("FUZZ.LZH", data, size);
  tool::ToolCommand command;
  command.archive = "FUZZ.LZH";
  command.overwrite = true;
  const int code = tool::ExtractLhaArchive(command);
  if (code < 0 || code > 4) std::abort();
  kvfuzz::CheckAndEmptyScratchDirectory("FUZZ.LZH");
  return 0;
}
