// Drawing helpers shared by windows, the pulldown, the stop box and the help viewer.
#pragma once

#include <string_view>

#include "runtime/ui/colours.h"
#include "runtime/ui/window.h"

namespace rt::ui::detail {

// The glyphs of the look in use.
struct Glyphs {
  uint8_t check_on, check_off, radio_on, radio_off;
  uint8_t scroll_track, scroll_thumb, arrow_up, arrow_down, arrow_left, arrow_right;
  uint8_t line;
};
const Glyphs& LookGlyphs();

// A frame round a rectangle (screen position) with an optional centred title.
void DrawFrame(int row, int col, int height, int width, Frame frame, Attr attr, std::string_view title,
               Attr title_attr);
// The shadow to the right of and below a rectangle.
void DrawShadow(int row, int col, int height, int width);
// A caption with its "&" letter in the hot-letter colour; returns the columns written.
int DrawCaption(int row, int col, std::string_view caption, Attr attr, Attr hot_letter);
// Position of a centred rectangle on the current screen.
int CentredRow(int height);
int CentredColumn(int width);

}  // namespace rt::ui::detail
