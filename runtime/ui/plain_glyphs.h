// How a code page 437 character is drawn on a terminal whose locale cannot show it as Unicode.
#pragma once

#include <cstdint>

namespace rt::ui {

struct PlainGlyph {
  char line_drawing;  // the letter of the terminal's line-drawing set ('q' is a line), 0 for none
  char ascii;         // a close printable ASCII stand-in, for terminals without that set too
};

PlainGlyph PlainGlyphOf(uint8_t ch);

}  // namespace rt::ui
