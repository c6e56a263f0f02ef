// The screen model, the text modes and the look.
#include "runtime/ui/screen.h"

#include <algorithm>

#include "runtime/ui/session.h"

namespace rt::ui {
namespace {
bool g_graphic_look = false;
}

Screen::Screen(int rows) : rows_(rows), cells_(static_cast<size_t>(rows) * kColumns) {}

// The old contents are dropped, not rearranged, so callers must draw everything again.
void Screen::Resize(int rows) {
  rows_ = rows;
  cells_.assign(static_cast<size_t>(rows) * kColumns, Cell{});
  ++version_;
}

// A position off the screen yields a shared blank cell; it is static so that the returned
// reference stays valid.
const Cell& Screen::At(int row, int col) const {
  static const Cell kOutside{};
  if (!Inside(row, col)) return kOutside;
  return cells_[static_cast<size_t>(row - 1) * kColumns + (col - 1)];
}

void Screen::Put(int row, int col, uint8_t ch, Attr attr) {
  if (!Inside(row, col)) return;
  Cell& c = cells_[static_cast<size_t>(row - 1) * kColumns + (col - 1)];
  Cell now{ch, TranslateColour(attr)};
  // The comparison uses the translated colour, and an identical write leaves the version alone, so
  // Refresh has nothing to present.
  if (c == now) return;
  c = now;
  ++version_;
}

void Screen::PutText(int row, int col, std::string_view cp437, Attr attr) {
  // Text does not wrap: Put drops what runs past column 80.
  for (size_t i = 0; i < cp437.size(); ++i) Put(row, col + static_cast<int>(i), static_cast<uint8_t>(cp437[i]), attr);
}

void Screen::Fill(int row, int col, int height, int width, uint8_t ch, Attr attr) {
  for (int r = row; r < row + height; ++r)
    for (int c = col; c < col + width; ++c) Put(r, c, ch, attr);
}

void Screen::Shade(int row, int col, int height, int width) {
  for (int r = row; r < row + height; ++r)
    for (int c = col; c < col + width; ++c) {
      if (!Inside(r, c)) continue;
      Cell& cell = cells_[static_cast<size_t>(r - 1) * kColumns + (c - 1)];
      // Set directly, so the shadow colour does not pass through the translation table as it would
      // in Put.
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

// Positions off the screen are saved as blanks, so the area holds height times width cells and
// Restore can walk it with a plain counter.
SavedArea Screen::Save(int row, int col, int height, int width) const {
  SavedArea area{row, col, height, width, {}};
  area.cells.reserve(static_cast<size_t>(std::max(0, height * width)));
  for (int r = row; r < row + height; ++r)
    for (int c = col; c < col + width; ++c) area.cells.push_back(At(r, c));
  return area;
}

// Copies cells raw because their colours were translated when first written; going through Put
// would translate them twice. The counter advances in the loop header, so a clipped cell still
// uses up its saved entry.
void Screen::Restore(const SavedArea& area) {
  size_t i = 0;
  for (int r = area.row; r < area.row + area.height; ++r)
    for (int c = area.col; c < area.col + area.width; ++c, ++i) {
      if (!Inside(r, c)) continue;
      cells_[static_cast<size_t>(r - 1) * kColumns + (c - 1)] = area.cells[i];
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
  // Other row counts are rounded to a supported mode: 43 gives 25 and 60 gives 50.
  int want = rows >= 50 ? 50 : 25;
  if (want == 50 && CurrentBackend().MaxRows() < 50) return false;
  // Resize clears the screen, so asking for the mode already in use must not reach it.
  if (TheScreen().Rows() != want) TheScreen().Resize(want);
  return true;
}

int TextRows() { return TheScreen().Rows(); }

void SetGraphicLook(bool on) { g_graphic_look = on; }
bool GraphicLook() { return g_graphic_look; }

void ClearScreen(Attr attr) { TheScreen().Fill(1, 1, TheScreen().Rows(), kColumns, ' ', attr); }

}  // namespace rt::ui
