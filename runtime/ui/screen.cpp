// The screen model, the text modes and the look.
#include "runtime/ui/screen.h"

#include <algorithm>

#include "runtime/ui/session.h"

namespace rt::ui {
namespace {
// Keeps the process-wide grid of character cells that windows draw into, along with the cursor and
// the look flag. Writers clip to the grid, change cells and raise version_, which Refresh compares
// with the version it last presented to decide whether to repaint. Put and Fill translate colours
// on the way in, so stored cells hold translated attributes; Shade, Save and Restore work on
// stored cells directly.
bool g_graphic_look = false;
}

Screen::Screen(int rows) : rows_(rows), cells_(static_cast<size_t>(rows) * kColumns) {}

// Bottom and right are exclusive. On 25 rows, row 24 with height 5 gives top 24 and bottom 26, so
// rows 24 and 25 remain. A rectangle wholly outside gives an empty range, which the loops skip.
Screen::Clipped Screen::Clip(int row, int col, int height, int width) const {
  return {std::max(row, 1), std::min(row + height, rows_ + 1), std::max(col, 1), std::min(col + width, kColumns + 1)};
}

void Screen::Resize(int rows) {
  rows_ = rows;
  cells_.assign(static_cast<size_t>(rows) * kColumns, Cell{});
  ++version_;
}

const Cell& Screen::At(int row, int col) const {
  // Static, because the caller receives a reference that must outlive the call.
  static const Cell kOutside{};
  if (!Inside(row, col)) return kOutside;
  return cells_[IndexOf(row, col)];
}

void Screen::Put(int row, int col, uint8_t ch, Attr attr) {
  if (!Inside(row, col)) return;
  Cell& c = cells_[IndexOf(row, col)];
  // Translated before the comparison, since the stored cell is already translated; an unchanged
  // cell leaves the version alone and causes no repaint.
  Cell now{ch, TranslateColour(attr)};
  if (c == now) return;
  c = now;
  ++version_;
}

void Screen::PutText(int row, int col, std::string_view cp437, Attr attr) {
  for (size_t i = 0; i < cp437.size(); ++i) Put(row, col + static_cast<int>(i), static_cast<uint8_t>(cp437[i]), attr);
}

void Screen::Fill(int row, int col, int height, int width, uint8_t ch, Attr attr) {
  // Translated once for the whole rectangle: a full-screen clear is 2,000 cells.
  const Cell now{ch, TranslateColour(attr)};
  const Clipped on = Clip(row, col, height, width);
  for (int r = on.top; r < on.bottom; ++r)
    for (int c = on.left; c < on.right; ++c) {
      Cell& cell = cells_[IndexOf(r, c)];
      if (cell == now) continue;
      cell = now;
      ++version_;
    }
}

void Screen::Shade(int row, int col, int height, int width) {
  const Clipped on = Clip(row, col, height, width);
  for (int r = on.top; r < on.bottom; ++r)
    for (int c = on.left; c < on.right; ++c) {
      Cell& cell = cells_[IndexOf(r, c)];
      // Set directly, without the colour translation that Put applies.
      cell.attr = MakeAttr(kDarkGray, kBlack);
      ++version_;
    }
}

void Screen::SetCursor(int row, int col, bool visible) {
  if (row == cursor_row_ && col == cursor_col_ && visible == cursor_visible_) return;
  cursor_row_ = row;
  cursor_col_ = col;
  cursor_visible_ = visible;
  ++version_;
}

SavedArea Screen::Save(int row, int col, int height, int width) const {
  // Keeps the unclipped position and size, because Restore works out its offsets from them.
  SavedArea area{row, col, height, width, {}};
  if (height <= 0 || width <= 0) return area;
  // Cells outside the screen are saved as blanks; the rest is copied a row segment at a time.
  area.cells.resize(static_cast<size_t>(height) * static_cast<size_t>(width));
  const Clipped on = Clip(row, col, height, width);
  if (on.Empty()) return area;
  for (int r = on.top; r < on.bottom; ++r) {
    const auto from = cells_.begin() + static_cast<ptrdiff_t>(IndexOf(r, on.left));
    // The target offset counts from the unclipped corner: with col -1 and width 5, on.left is 1,
    // so copying starts at offset 2 of each saved row.
    std::copy(from, from + (on.right - on.left),
              area.cells.begin() + static_cast<ptrdiff_t>((r - row) * width + (on.left - col)));
  }
  return area;
}

void Screen::Restore(const SavedArea& area) {
  // Clipped again against the current size, as the row count may have changed since Save; rows
  // that no longer exist are dropped.
  const Clipped on = Clip(area.row, area.col, area.height, area.width);
  if (!on.Empty()) {
    for (int r = on.top; r < on.bottom; ++r) {
      const auto from = area.cells.begin() + static_cast<ptrdiff_t>((r - area.row) * area.width + (on.left - area.col));
      // Copied back without translation: the saved attributes were translated when first written,
      // and a second pass could change them.
      std::copy(from, from + (on.right - on.left), cells_.begin() + static_cast<ptrdiff_t>(IndexOf(r, on.left)));
    }
  }
  ++version_;
}

std::string Screen::RowText(int row) const {
  std::string bytes;
  for (int c = 1; c <= kColumns; ++c) bytes += static_cast<char>(At(row, c).ch);
  return Cp437ToUtf8(bytes);
}

std::string Screen::Text(int first, int last) const {
  std::string out;
  for (int r = first; r <= last; ++r) {
    // Trimming bytes is sound in UTF-8, where a space byte is never part of a longer character.
    std::string line = RowText(r);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line;
    out += '\n';
  }
  return out;
}

Screen& TheScreen() {
  static Screen screen(25);
  return screen;
}

bool SetTextRows(int rows) {
  // Anything below 50 becomes 25, so a request for 43 rows gives 25.
  int want = rows >= 50 ? 50 : 25;
  // The backend is asked only for 50 rows, as CurrentBackend starts the unattended session when
  // there is none.
  if (want == 50 && CurrentBackend().MaxRows() < 50) return false;
  // Resize clears the cells, so asking for the mode already in use keeps the picture.
  if (TheScreen().Rows() != want) TheScreen().Resize(want);
  return true;
}

int TextRows() { return TheScreen().Rows(); }

void SetGraphicLook(bool on) { g_graphic_look = on; }
bool GraphicLook() { return g_graphic_look; }

void ClearScreen(Attr attr) { TheScreen().Fill(1, 1, TheScreen().Rows(), kColumns, ' ', attr); }

}  // namespace rt::ui
