// The screen model: 80 columns by 25 or 50 rows of cells (a code page 437 byte and an attribute).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ui/colours.h"

namespace rt::ui {

constexpr int kColumns = 80;

struct Cell {
  uint8_t ch = ' ';
  Attr attr = kNormal;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// A saved rectangle of cells (what a window covers), restored when the window closes.
struct SavedArea {
  int row = 1, col = 1, height = 0, width = 0;
  std::vector<Cell> cells;
};

// Rows and columns are 1-based screen positions; writes outside the screen are clipped.
class Screen {
 public:
  explicit Screen(int rows = 25);

  int Rows() const { return rows_; }
  void Resize(int rows);  // clears the screen

  const Cell& At(int row, int col) const;
  // Writes raw cells: the attribute goes through the colour translation table.
  void Put(int row, int col, uint8_t ch, Attr attr);
  void PutText(int row, int col, std::string_view cp437, Attr attr);
  void Fill(int row, int col, int height, int width, uint8_t ch, Attr attr);
  // Darkens cells as a window's shadow does: the characters stay, shown dark grey on black.
  void Shade(int row, int col, int height, int width);

  SavedArea Save(int row, int col, int height, int width) const;
  void Restore(const SavedArea& area);

  // One row as UTF-8 (code page 437 glyphs mapped to Unicode), all 80 columns.
  std::string RowText(int row) const;
  // Rows first..last (the whole screen by default) as UTF-8 lines, trailing blanks removed, each
  // ending in '\n'.
  std::string Text() const { return Text(1, rows_); }
  std::string Text(int first, int last) const;

  // The terminal cursor: shown at the field being edited, hidden otherwise.
  void SetCursor(int row, int col, bool visible);
  int CursorRow() const { return cursor_row_; }
  int CursorColumn() const { return cursor_col_; }
  bool CursorVisible() const { return cursor_visible_; }

  // Bumped by every change: backends repaint only when it moved.
  uint64_t Version() const { return version_; }

 private:
  bool Inside(int row, int col) const { return row >= 1 && row <= rows_ && col >= 1 && col <= kColumns; }
  size_t IndexOf(int row, int col) const { return static_cast<size_t>(row - 1) * kColumns + static_cast<size_t>(col - 1); }
  // The part of a rectangle that lies on the screen: rows top to bottom - 1, columns left to right - 1.
  struct Clipped {
    int top, bottom, left, right;
    bool Empty() const { return top >= bottom || left >= right; }
  };
  Clipped Clip(int row, int col, int height, int width) const;
  int rows_;
  std::vector<Cell> cells_;
  uint64_t version_ = 0;
  int cursor_row_ = 1, cursor_col_ = 1;
  bool cursor_visible_ = false;
};

// The one screen of the process.
Screen& TheScreen();

// Code page 437 to Unicode (the glyphs, including those of the control codes 1 to 31).
char32_t Cp437ToUnicode(uint8_t ch);
std::string Cp437ToUtf8(std::string_view cp437);
// Unicode to code page 437; nullopt, or '?' in a text, for a character the code page lacks.
std::optional<uint8_t> UnicodeToCp437(char32_t c);
std::string Utf8ToCp437(std::string_view utf8);

// Text modes: 25 or 50 rows. 50 rows need a terminal with the rows for it; when it has not,
// the screen stays at 25 rows and the call returns false.
bool SetTextRows(int rows);
int TextRows();

// The graphic look ("/GUI"): a second set of frame and control glyphs and colours for all windows
// opened from now on.
void SetGraphicLook(bool on);
bool GraphicLook();

// Blanks the whole screen in one attribute (the program starts with colour 7).
void ClearScreen(Attr attr = kNormal);

}  // namespace rt::ui
