// Fuzz target: pkunzip's extraction (libarchive, and Info-ZIP's unzip for the methods libarchive does
// not decode) ends on any bytes, writes only DOS base names and leaves no temporary file behind.
#include <archive.h>

#include <cstdint>
#include <cstdlib>

#include "tests/fuzz/hang_limit.h"
#include "tests/fuzz/scratch_file.h"
#include "tools/common/archive_extraction.h"
#include "tools/common/unzip_child.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool capped = ::setenv("KESTROVA_EXTRACT_CAP", "65536", 1) == 0;
  if (!capped) std::abort();
  kvfuzz::WriteScratchFile("FUZZ.ZIP", data, size);
  tool::ToolCommand command;
  command.archive = "FUZZ.ZIP";
  command.overwrite = true;
  const int code = tool::ExtractArchive(command, archive_read_support_format_zip_seekable, tool::CopyThroughUnzip);
  if (code < 0 || code > 4) std::abort();
  kvfuzz::CheckAndEmptyScratchDirectory("FUZZ.ZIP");
  return 0;
}
