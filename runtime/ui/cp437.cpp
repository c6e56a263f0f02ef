// Code page 437 to Unicode and back, for the terminal and for reading the screen as text.
#include <algorithm>
#include <array>

#include "runtime/ui/screen.h"

namespace rt::ui {
namespace {

// Converts between code page 437 bytes and Unicode through one table indexed by the byte value.
// The table is filled at compile time. The forward functions read it directly, and the way back
// searches a map built from the same table. Codes 0 and 32 both show as a blank, so a byte 0 sent
// there and back returns as 32.
constexpr std::array<char32_t, 256> kGlyphs = [] {
  std::array<char32_t, 256> t{};
  constexpr char32_t low[32] = {
      U' ',    U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
      U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
      U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
      U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};
  constexpr char32_t high[128] = {
      U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
      U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
      U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
      U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
      U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
      U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
      U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
      U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0'};
  for (int i = 0; i < 32; ++i) t[i] = low[i];
  for (int i = 32; i < 127; ++i) t[i] = static_cast<char32_t>(i);
  t[127] = U'\u2302';
  for (int i = 0; i < 128; ++i) t[128 + i] = high[i];
  return t;
}();

// Glyph to code, sorted by glyph at compile time: a start converts text without building a table.
// Where two codes show the same glyph the lower code comes first, and is the one found.
struct Reverse {
  char32_t glyph;
  uint8_t code;
};
constexpr std::array<Reverse, 255> kReverse = [] {
  std::array<Reverse, 255> t{};
  for (int i = 1; i < 256; ++i) t[i - 1] = {kGlyphs[i], static_cast<uint8_t>(i)};
  std::sort(t.begin(), t.end(), [](const Reverse& a, const Reverse& b) {
    return a.glyph != b.glyph ? a.glyph < b.glyph : a.code < b.code;
  });
  return t;
}();

// Three bytes are the longest form needed, because the table holds nothing above U+FFFF. U+2588
// becomes E2 96 88.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

char32_t Cp437ToUnicode(uint8_t ch) { return kGlyphs[ch]; }

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  // Without the cast, bytes from 0x80 up would be negative indexes where char is signed.
  for (char c : cp437) AppendUtf8(out, kGlyphs[static_cast<uint8_t>(c)]);
  return out;
}

std::optional<uint8_t> UnicodeToCp437(char32_t c) {
  const auto found = std::lower_bound(kReverse.begin(), kReverse.end(), c,
                                      [](const Reverse& entry, char32_t wanted) { return entry.glyph < wanted; });
  if (found == kReverse.end() || found->glyph != c) return std::nullopt;
  return found->code;
}

std::string Utf8ToCp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    auto b = static_cast<uint8_t>(utf8[i]);
    char32_t c = b;
    size_t len = 1;
    if (b >= 0xF0) { len = 4; c = b & 0x07; }
    else if (b >= 0xE0) { len = 3; c = b & 0x0F; }
    else if (b >= 0xC0) { len = 2; c = b & 0x1F; }
    for (size_t k = 1; k < len && i + k < utf8.size(); ++k) c = (c << 6) | (utf8[i + k] & 0x3F);
    i += len;
    const bool printable_ascii = c >= 0x20 && c < 0x7F;  // the code page's own codes for these
    out += static_cast<char>(printable_ascii ? c : UnicodeToCp437(c).value_or('?'));
  }
  return out;
}

}  // namespace rt::ui
