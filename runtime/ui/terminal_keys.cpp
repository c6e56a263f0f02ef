// Decoding of the terminal's bytes: characters in the locale's encoding, Alt+key, and the escape
// sequences curses passes on (mouse reports, sequences of keys the program does not use).
#include "runtime/ui/terminal_keys.h"

#include <cwchar>
#include <string>

#include "runtime/ui/keys.h"
#include "runtime/ui/screen.h"

namespace rt::ui::detail {
namespace {

constexpr int kEscape = 27;
constexpr int64_t kDoubleClickMs = 300;
constexpr size_t kLongestSequence = 32;  // more parameter bytes than any report has: no sequence

InputEvent Key(int code) { return InputEvent{code, 0, 0}; }

bool IsByte(int b) { return b >= 0 && b <= 255; }

// The left button pressed, without motion or wheel, in the button byte of a mouse report.
bool LeftPress(int button) { return (button & ~(4 | 8 | 16)) == 0; }

// "<b;x;y" of an SGR report: the three numbers.
bool SgrNumbers(const std::string& params, int& button, int& col, int& row) {
  if (params.size() < 6 || params[0] != '<') return false;
  int values[3] = {0, 0, 0};
  size_t n = 0;
  bool digit = false;
  for (size_t i = 1; i < params.size(); ++i) {
    const char c = params[i];
    if (c >= '0' && c <= '9' && values[n] < 100000) {
      values[n] = values[n] * 10 + (c - '0');
      digit = true;
    } else if (c == ';' && digit && n < 2) {
      ++n;
      digit = false;
    } else {
      return false;
    }
  }
  if (n != 2 || !digit) return false;
  button = values[0];
  col = values[1];
  row = values[2];
  return true;
}

}  // namespace

std::optional<InputEvent> TerminalKeys::Decode(int first, const NextByte& next, const PutBack& put_back,
                                               int64_t now_ms) {
  switch (first) {
    case kEscape: return Escape(next, put_back, now_ms);
    case '\r': return Key(kEnter);
    case '\n': return Key(kCtrlEnter);  // Ctrl+Enter and Ctrl+J on most terminals
    case '\t': return Key(kTab);
    case 8: case 127: return Key(kBackspace);
    default: break;
  }
  if (first >= 1 && first <= 26) return Key(kCtrlBase + 'A' + first - 1);
  if (first < 128) return Key(first);
  return Character(first, next, put_back);
}

// A character of the locale's encoding, byte by byte: its code page 437 code when it has one.
std::optional<InputEvent> TerminalKeys::Character(int first, const NextByte& next, const PutBack& put_back) {
  std::mbstate_t state{};
  wchar_t wide = 0;
  char byte = static_cast<char>(first);
  size_t result = std::mbrtowc(&wide, &byte, 1, &state);
  bool later_byte = false;
  while (result == static_cast<size_t>(-2)) {
    const int b = next();
    if (!IsByte(b)) {
      if (b >= 0) put_back(b);
      return std::nullopt;  // cut short
    }
    byte = static_cast<char>(b);
    later_byte = true;
    result = std::mbrtowc(&wide, &byte, 1, &state);
  }
  if (result == static_cast<size_t>(-1)) {
    // The byte that broke the sequence may begin the next key.
    if (later_byte) put_back(static_cast<uint8_t>(byte));
    return std::nullopt;
  }
  const std::optional<uint8_t> cp437 = UnicodeToCp437(static_cast<char32_t>(wide));
  if (!cp437) return std::nullopt;
  return Key(*cp437);
}

std::optional<InputEvent> TerminalKeys::Escape(const NextByte& next, const PutBack& put_back, int64_t now_ms) {
  const int b = next();
  if (b == '[') return ControlSequence(next, put_back, now_ms);
  if (b == 'O') {
    // SS3 and one final byte: a keypad or function key curses did not know.
    const int final = next();
    if (final >= 0x40 && final <= 0x7E) return std::nullopt;
    if (final >= 0) put_back(final);
    return Key(AltKey('O'));
  }
  if (b == '\r' || b == '\n') return Key(kCtrlEnter);  // Alt+Enter stands in
  if (b > 32 && b < 127) return Key(AltKey(static_cast<char>(b)));
  if (b >= 0) put_back(b);
  return Key(kEsc);
}

// CSI: parameter and intermediate bytes up to a final byte. Only a mouse report means anything here.
std::optional<InputEvent> TerminalKeys::ControlSequence(const NextByte& next, const PutBack& put_back,
                                                        int64_t now_ms) {
  std::string params;
  int final = -1;
  while (final < 0) {
    const int c = next();
    if (c < 0) {
      if (params.empty()) return Key(AltKey('['));
      return std::nullopt;  // cut short
    }
    if (c >= 0x20 && c <= 0x3F && params.size() < kLongestSequence) {
      params += static_cast<char>(c);
    } else if (c >= 0x40 && c <= 0x7E) {
      final = c;
    } else {
      put_back(c);  // not part of a sequence: the start of the next key
      return std::nullopt;
    }
  }
  if (final == 'M' && params.empty()) {
    // X10: button, column and row, each plus 32.
    int bytes[3];
    for (int& v : bytes) {
      v = next();
      if (!IsByte(v) || v < 32) {
        if (v >= 0) put_back(v);
        return std::nullopt;
      }
      v -= 32;
    }
    if (LeftPress(bytes[0]) && bytes[1] >= 1 && bytes[2] >= 1) return Press(bytes[2], bytes[1], now_ms);
    return std::nullopt;
  }
  int button = 0, col = 0, row = 0;
  if (final == 'M' && SgrNumbers(params, button, col, row) && LeftPress(button) && col >= 1 && row >= 1)
    return Press(row, col, now_ms);
  return std::nullopt;
}

InputEvent TerminalKeys::Press(int row, int col, int64_t now_ms) {
  const bool second = last_press_ms_ && row == last_row_ && col == last_col_ && now_ms - *last_press_ms_ <= kDoubleClickMs;
  last_row_ = row;
  last_col_ = col;
  // A third press starts a new pair.
  last_press_ms_ = second ? std::nullopt : std::optional<int64_t>(now_ms);
  return InputEvent{second ? kMouseDoubleClick : kMouseClick, row, col};
}

}  // namespace rt::ui::detail
