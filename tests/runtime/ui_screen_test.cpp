// The screen model's rectangles clipped at the edges, and code page 437 glyphs back to their codes.
#include <gtest/gtest.h>

#include <string>

#include "runtime/ui/screen.h"

namespace ui = rt::ui;

namespace {

// Every cell different, so a copy from the wrong place shows.
void Pattern(ui::Screen& screen) {
  // The code wraps at 256, but a step of one column changes it by 1 and a step of one row by 7, so
  // a copy shifted by a cell does not match.
  for (int r = 1; r <= screen.Rows(); ++r)
    for (int c = 1; c <= ui::kColumns; ++c) screen.Put(r, c, static_cast<uint8_t>(r * 7 + c), ui::kNormal);
}

struct Rectangle {
  const char* name;
  // Positions count from 1 and may lie outside the screen. "Off the top and left" covers rows -1
  // to 2 and columns -2 to 2, of which two rows and two columns are visible.
  int row, col, height, width;
};

const Rectangle kRectangles[] = {
    {"inside", 3, 5, 4, 10},
    {"whole screen", 1, 1, 25, 80},
    {"off the right edge", 2, 75, 3, 10},
    {"off the bottom", 23, 1, 5, 6},
    {"off the top and left", -1, -2, 4, 5},
    {"wholly outside", 30, 90, 2, 2},
    {"empty", 4, 4, 0, 5},
};

}  // namespace

TEST(ScreenModel, SaveBlanksCellsOutsideAndRestorePutsBackOnlyTheRectangle) {
  for (const Rectangle& t : kRectangles) {
    SCOPED_TRACE(t.name);
    ui::Screen screen(25);
    Pattern(screen);
    const ui::Screen original = screen;
    const ui::SavedArea area = screen.Save(t.row, t.col, t.height, t.width);
    // The saved area keeps its full size even where it is clipped, row after row, so r * width + c
    // finds a cell. The loop relies on this size.
    ASSERT_EQ(area.cells.size(), static_cast<size_t>(t.height * t.width));
    for (int r = 0; r < t.height; ++r)
      for (int c = 0; c < t.width; ++c)
        EXPECT_EQ(area.cells[static_cast<size_t>(r * t.width + c)], screen.At(t.row + r, t.col + c))
            << "saved row " << t.row + r << " column " << t.col + c;

    // Overwriting the whole screen shows which cells Restore writes: outside the rectangle the "x"
    // must remain.
    screen.Fill(1, 1, 25, ui::kColumns, 'x', ui::kNormal);
    screen.Restore(area);
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= ui::kColumns; ++c) {
        const bool saved = r >= t.row && r < t.row + t.height && c >= t.col && c < t.col + t.width;
        EXPECT_EQ(screen.At(r, c).ch, saved ? original.At(r, c).ch : 'x') << "restored row " << r << " column " << c;
      }
  }
}

TEST(ScreenModel, FillIsClippedAndCountsAsAChangeOnlyWhereACellChanged) {
  ui::Screen screen(25);
  // Rows 24 to 28 and columns 78 to 82 are asked for; rows 24 and 25 and columns 78 to 80 exist.
  screen.Fill(24, 78, 5, 5, '#', ui::kNormal);
  EXPECT_EQ(screen.At(25, 80).ch, '#');
  EXPECT_EQ(screen.At(24, 78).ch, '#');
  EXPECT_EQ(screen.At(23, 80).ch, ' ');
  EXPECT_EQ(screen.At(25, 77).ch, ' ');
  const uint64_t version = screen.Version();
  screen.Fill(24, 78, 5, 5, '#', ui::kNormal);
  EXPECT_EQ(screen.Version(), version);
}

TEST(Cp437, EveryGlyphConvertsBackToItsCode) {
  // The counter is an int because a uint8_t would wrap to 0 and never reach 256.
  for (int code = 1; code < 256; ++code) {
    EXPECT_EQ(ui::UnicodeToCp437(ui::Cp437ToUnicode(static_cast<uint8_t>(code))), code) << "code " << code;
  }
  EXPECT_EQ(ui::UnicodeToCp437(U' '), ' ');
  EXPECT_EQ(ui::UnicodeToCp437(U'\u20AC'), std::nullopt);  // the euro sign is not in the code page
  EXPECT_EQ(ui::Utf8ToCp437("╔═╗ █"), std::string("\xC9\xCD\xBB \xDB"));
}
