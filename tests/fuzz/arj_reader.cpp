// Fuzz target: the ARJ header walk must end without a fault and stay inside its buffers on any bytes.
#include <cstdint>

#include "engine/arj_reader.h"
#include "tests/fuzz/scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvfuzz::WriteScratchFile("FUZZ.ARJ", data, size);
  kv::FindFileInArjArchive("FUZZ.ARJ", "FILE_ID.DIZ");
  return 0;
}
