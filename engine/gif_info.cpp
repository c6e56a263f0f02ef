// GIF image information (dimensions and colours) read from a GIF file's screen descriptor.
#include "engine/gif_info.h"

#include "engine/description_lines.h"
#include "runtime/text_file.h"
#include "app/globals.h"

namespace kv {
namespace {

// GIF stores its sizes low byte first: bytes 0x80 and 0x02 give 2 * 256 + 128 = 640.
int Word(rt::Byte low, rt::Byte high) { return high * 256 + low; }

}  // namespace

std::string ImageInfoText(const GifScreenDescriptor& gif, bool simple) {
  // The low three bits hold the colour depth less one, so 0 gives 2 << 0 = 2 colours and 7 gives 2
  // << 7 = 256.
  const int colours = 2 << (gif.GifPackedFields & 7);
  std::string dimensions = std::to_string(Word(gif.GifWidthLow, gif.GifWidthHigh)) + "x" +
                           std::to_string(Word(gif.GifHeightLow, gif.GifHeightHigh)) + "x " +
                           std::to_string(colours);
  if (simple) return dimensions;
  return "Image Info: " + std::string(gif.GifSignature.clipped()) + " " + dimensions + " (" +
         std::to_string(gif.GifBackground) + ")";
}

void ReadGifImageInfo() {
  GifScreenDescriptor gif{};
  GifHeaderFile.Close();
  // A file shorter than the descriptor fails the size comparison, so no half-filled record is ever
  // formatted and DescriptionLineQueue stays as the caller left it.
  const bool read = GifHeaderFile.Open(WorkQueue.buffer.EntryName.clipped(), rt::open_mode::kReadWriteDenyWrite) &&
                    GifHeaderFile.Read(&gif, sizeof gif, 1) == sizeof gif;
  GifHeaderFile.Close();
  if (read) WrapDescriptionLines(ImageInfoText(gif, CON.GIFSIMPLE != 0));
}

}  // namespace kv
