// Fuzz target: GIF image information from any file bytes, with any line limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/description_lines.h"
#include "engine/gif_info.h"
#include "app/globals.h"
#include "tests/fuzz/scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the settings; the rest is the file.
  kv::CON.MAXLINES = static_cast<rt::Byte>(data[0] % 100);
  kv::CON.GIFSIMPLE = data[0] >> 7;
  kvfuzz::WriteScratchFile("FUZZ.GIF", data + 1, size - 1);
  kv::WorkQueue.buffer.EntryName = "FUZZ.GIF";
  kv::DescriptionLineQueue.Free();
  kv::ReadGifImageInfo();
  const size_t lines = kv::DescriptionLineQueue.Count();
  if ((size - 1 >= sizeof(kv::GifScreenDescriptor)) != (lines > 0)) std::abort();
  if (lines > 2 * static_cast<size_t>(kv::CON.MAXLINES) + 1) std::abort();
  for (const kv::DescriptionLineEntry& entry : kv::DescriptionLineQueue.Entries()) {
    if (entry.DescriptionLine.clipped().size() > kv::kWrapWidth) std::abort();
  }
  return 0;
}
