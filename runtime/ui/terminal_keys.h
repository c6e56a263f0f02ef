// The bytes a terminal sends turned into the program's keys, apart from the sequences curses knows.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "runtime/ui/session.h"

namespace rt::ui::detail {

// Characters come in the locale's encoding; a sequence that is invalid or cut short is dropped, so
// the next key is read as it should be. Esc followed at once by a key is Alt+key. An escape sequence
// that is not a key is swallowed whole; mouse reports in SGR and X10 form give clicks and double
// clicks of the left button.
class TerminalKeys {
 public:
  // The next byte if one has already arrived, else -1; a value above 255 is a key curses decoded.
  using NextByte = std::function<int()>;
  // Gives a byte (or curses key) back, to be read again first.
  using PutBack = std::function<void(int)>;

  // first is a byte of 0 to 255; now_ms any steady clock in milliseconds (for double clicks).
  std::optional<InputEvent> Decode(int first, const NextByte& next, const PutBack& put_back, int64_t now_ms);

 private:
  std::optional<InputEvent> Character(int first, const NextByte& next, const PutBack& put_back);
  std::optional<InputEvent> Escape(const NextByte& next, const PutBack& put_back, int64_t now_ms);
  std::optional<InputEvent> ControlSequence(const NextByte& next, const PutBack& put_back, int64_t now_ms);
  InputEvent Press(int row, int col, int64_t now_ms);

  int last_row_ = 0;
  int last_col_ = 0;
  std::optional<int64_t> last_press_ms_;
};

}  // namespace rt::ui::detail
