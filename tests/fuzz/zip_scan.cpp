// Fuzz target: the ZIP local-header walk must end without a fault on any archive bytes.
#include <cstdint>

#include "engine/zip_scan.h"
#include "tests/fuzz/scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvfuzz::WriteScratchFile("FUZZ.ZIP", data, size);
  kv::ZipContainsName("FUZZ.ZIP", "FILE_ID.DIZ");
  return 0;
}
