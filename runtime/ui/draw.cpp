// Frames, shadows and captions in the glyphs of the text look and the graphic look.
#include "runtime/ui/detail/draw.h"

#include <algorithm>

#include "runtime/ui/controls.h"
#include "runtime/ui/screen.h"

namespace rt::ui::detail {
namespace {

// Draws frames, titles, shadows and captions into the cells of the shared screen without
// presenting them; that takes a later Refresh(). The look is asked for on each call, so a change
// of look affects what is drawn afterwards, not what is already there. The high four bits of an
// attribute are the background and the low four the text colour, which is why the code masks them
// separately.
constexpr Glyphs kTextGlyphs{'X', ' ', 0x07, ' ', 0xB0, 0xDB, 0x1E, 0x1F, 0x11, 0x10, 0xC4};
constexpr Glyphs kGraphicGlyphs{0xFB, ' ', 0x04, ' ', 0xB1, 0xFE, 0x18, 0x19, 0x1B, 0x1A, 0xC4};

struct FrameGlyphs {
  uint8_t top_left, top, top_right, left, right, bottom_left, bottom, bottom_right;
};

FrameGlyphs GlyphsOf(Frame frame) {
  switch (frame) {
    case Frame::kDouble: return {0xC9, 0xCD, 0xBB, 0xBA, 0xBA, 0xC8, 0xCD, 0xBC};
    case Frame::kBlock: return {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDF, 0xDF, 0xDF};
    case Frame::kFullBlock: return {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB};
    // Single lines serve kSingle and any value without a case of its own.
    default: return {0xDA, 0xC4, 0xBF, 0xB3, 0xB3, 0xC0, 0xC4, 0xD9};
  }
}

}  // namespace

const Glyphs& LookGlyphs() { return GraphicLook() ? kGraphicGlyphs : kTextGlyphs; }

void DrawFrame(int row, int col, int height, int width, Frame frame, Attr attr, std::string_view title,
               Attr title_attr) {
  Screen& s = TheScreen();
  // The corners need two rows and two columns. The title does not depend on this test and is
  // written even without a frame.
  if (frame != Frame::kNone && height >= 2 && width >= 2) {
    FrameGlyphs g = GlyphsOf(frame);
    // The graphic look draws a raised panel: light top and left edges, dark bottom and right ones.
    Attr light = attr;
    Attr dark = attr;
    if (GraphicLook()) {
      light = static_cast<Attr>((attr & 0xF0) | kWhite);
      dark = static_cast<Attr>((attr & 0xF0) | kDarkGray);
      if (frame == Frame::kDouble) g = GlyphsOf(Frame::kSingle);
    }
    int bottom = row + height - 1, right = col + width - 1;
    s.Put(row, col, g.top_left, light);
    s.Put(row, right, g.top_right, dark);
    s.Put(bottom, col, g.bottom_left, light);
    s.Put(bottom, right, g.bottom_right, dark);
    for (int c = col + 1; c < right; ++c) {
      s.Put(row, c, g.top, light);
      s.Put(bottom, c, g.bottom, dark);
    }
    for (int r = row + 1; r < bottom; ++r) {
      s.Put(r, col, g.left, light);
      s.Put(r, right, g.right, dark);
    }
  }
  if (!title.empty()) {
    std::string shown = " " + std::string(title) + " ";
    // Cutting to the width keeps the centred start from falling left of col.
    if (static_cast<int>(shown.size()) > width) shown = shown.substr(0, static_cast<size_t>(std::max(0, width)));
    if (GraphicLook()) s.Fill(row, col + 1, 1, std::max(0, width - 2), ' ', title_attr);
    // In a width of 20, " Help " takes 6 columns and starts at col + 7.
    s.PutText(row, col + (width - static_cast<int>(shown.size())) / 2, shown, title_attr);
  }
}

void DrawShadow(int row, int col, int height, int width) {
  // A box 4 high and 20 wide at row 5, column 10 shades rows 6 to 9 in columns 30 and 31, then row
  // 9 from column 12 to 31.
  TheScreen().Shade(row + 1, col + width, height, 2);
  TheScreen().Shade(row + height, col + 2, 1, width);
}

int DrawCaption(int row, int col, std::string_view caption, Attr attr, Attr hot_letter) {
  Attr hot = static_cast<Attr>((attr & 0xF0) | (hot_letter & 0x0F));
  if ((hot & 0x0F) == (attr >> 4)) hot = attr;  // a hot colour equal to the background would hide the letter
  int c = col;
  bool hot_done = false;
  for (size_t i = 0; i < caption.size(); ++i) {
    char ch = caption[i];
    // The bar ends the visible text, so " &Close |" writes 7 columns.
    if (ch == '|') break;
    if (ch == '&' && i + 1 < caption.size()) {
      ++i;
      // A doubled "&" writes one plain "&" and does not use up the hot colour, which goes to the
      // first marked letter.
      TheScreen().Put(row, c++, static_cast<uint8_t>(caption[i]), caption[i] == '&' || hot_done ? attr : hot);
      hot_done = hot_done || caption[i] != '&';
      continue;
    }
    TheScreen().Put(row, c++, static_cast<uint8_t>(ch), attr);
  }
  return c - col;
}

// On 25 rows a height of 21 starts at row 3; a box taller than the screen starts at row 1.
int CentredRow(int height) { return std::max(1, (TheScreen().Rows() - height) / 2 + 1); }
int CentredColumn(int width) { return std::max(1, (kColumns - width) / 2 + 1); }

}  // namespace rt::ui::detail
