// The image-information text of a GIF screen descriptor.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/gif_info.h"

namespace kv {
namespace {

// Splits width and height into the low and high bytes the descriptor holds: 640 is 0x280, so the
// low byte is 0x80 and the high byte 0x02. Both must fit in 16 bits.
GifScreenDescriptor Gif(const char* signature, int width, int height, int packed, int background) {
  GifScreenDescriptor gif{};
  gif.GifSignature = signature;
  gif.GifWidthLow = static_cast<rt::Byte>(width & 0xFF);
  gif.GifWidthHigh = static_cast<rt::Byte>(width >> 8);
  gif.GifHeightLow = static_cast<rt::Byte>(height & 0xFF);
  gif.GifHeightHigh = static_cast<rt::Byte>(height >> 8);
  gif.GifPackedFields = static_cast<rt::Byte>(packed);
  gif.GifBackground = static_cast<rt::Byte>(background);
  return gif;
}

struct GifCase {
  GifScreenDescriptor gif;
  const char* normal;
  const char* simple;
};

TEST(ImageInfoText, ColourTableSizeDimensionsAndBackground) {
  // The low three bits n of the packed byte give 2^(n+1) colours: 0xF7 has n = 7 and yields 256,
  // 0x05 has n = 5 and yields 64. Row 0x88 shows that bit 3 does not change the count, row 0x03
  // that a count is printed even with the top bit clear.
  const std::vector<GifCase> cases = {
      {Gif("GIF89a", 640, 480, 0xF7, 0), "Image Info: GIF89a 640x480x 256 (0)", "640x480x 256"},
      {Gif("GIF87a", 320, 200, 0x80, 0), "Image Info: GIF87a 320x200x 2 (0)", "320x200x 2"},
      {Gif("GIF87a", 320, 200, 0x88, 3), "Image Info: GIF87a 320x200x 2 (3)", "320x200x 2"},
      {Gif("GIF89a", 65535, 1, 0x03, 255), "Image Info: GIF89a 65535x1x 16 (255)", "65535x1x 16"},
      {Gif("NOTGIF", 0, 0, 0x05, 0), "Image Info: NOTGIF 0x0x 64 (0)", "0x0x 64"},
  };
  for (const GifCase& c : cases) {
    SCOPED_TRACE(c.normal);
    EXPECT_EQ(ImageInfoText(c.gif, false), c.normal);
    EXPECT_EQ(ImageInfoText(c.gif, true), c.simple);
  }
}

}  // namespace
}  // namespace kv
