// Code page 437 in the terminal line-drawing set and in ASCII, for terminals without a UTF-8 locale.
#include "runtime/ui/plain_glyphs.h"

#include <string_view>

namespace rt::ui {
namespace {

// Sixteen characters a row; in the line-drawing row a blank means the set has no such glyph.
// Double lines become single ones and every block a full block, so frames and block letters keep
// their shape. Printable ASCII (0x20 to 0x7E) stands for itself.
constexpr std::string_view kLowAscii =
    " oo*****#o#mfdd*"
    "><|!PS-|^v><L-^v";
constexpr std::string_view kLowLines =
    "    `           "
    "+,      -.+,m -.";
constexpr std::string_view kHighAscii =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFOOd8fen"
    "=+><||/~o..vn2# ";
constexpr std::string_view kHighLines =
    "                "
    "            }   "
    "                "
    "aaaxuuukkuxkjjjk"
    "mvwtqnttmlvwtqnv"
    "vwwmmllnnjl00000"
    "   {            "
    " gzy    f~~     ";

static_assert(kLowAscii.size() == 32 && kLowLines.size() == 32);
static_assert(kHighAscii.size() == 128 && kHighLines.size() == 128);

PlainGlyph From(std::string_view lines, std::string_view ascii, size_t at) {
  return PlainGlyph{lines[at] == ' ' ? '\0' : lines[at], ascii[at]};
}

}  // namespace

PlainGlyph PlainGlyphOf(uint8_t ch) {
  if (ch < 0x20) return From(kLowLines, kLowAscii, ch);
  if (ch < 0x7F) return PlainGlyph{'\0', static_cast<char>(ch)};
  if (ch == 0x7F) return PlainGlyph{'\0', '^'};  // the house
  return From(kHighLines, kHighAscii, ch - 0x80u);
}

}  // namespace rt::ui
