// Fuzz target: reading a .TIC file must end without a fault and keep every value within its field.
#include <cstdint>
#include <cstdlib>

#include "engine/tic_reader.h"
#include "app/globals.h"
#include "tests/fuzz/scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvfuzz::WriteScratchFile("FUZZ.TIC", data, size);
  const std::optional<kv::TicContents> tic = kv::ReadTicFile("FUZZ.TIC");
  if (!tic) std::abort();  // the scratch file always exists
  if (tic->description.size() > 250) std::abort();
  if (!tic->area_line && (tic->file_line || tic->desc_line || tic->password_line)) std::abort();
  if (tic->desc_line && !tic->file_line) std::abort();
  if (kv::WorkTextFile.IsOpen()) std::abort();
  return 0;
}
