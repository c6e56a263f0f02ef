// Fuzz target: the ARJ header walks (exact and any-case) must end without a fault and stay inside their buffers on any bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/arj_reader.h"
#include "tests/fuzz/scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvfuzz::WriteScratchFile("FUZZ.ARJ", data, size);
  kv::FindFileInArjArchive("FUZZ.ARJ", "FILE_ID.DIZ");
  char stored[16];
  if (kv::FindFileInArjArchiveAnyCase("FUZZ.ARJ", "FILE_ID.DIZ", stored, sizeof stored) == 1 &&
      std::strlen(stored) != std::strlen("FILE_ID.DIZ"))
    std::abort();  // only a name of the wanted one's length can match
  return 0;
}
