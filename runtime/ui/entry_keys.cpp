// An entry field: editing keys, the keys that end it and a click that places the cursor.
#include <algorithm>
#include <cctype>

#include "runtime/ui/detail/window_state.h"
#include "runtime/ui/input.h"
#include "runtime/ui/keys.h"

namespace rt::ui {

bool Window::State::EditKey(int key) {
  const Control& c = C(editing);
  const detail::Picture& p = F(editing).picture;
  int length = static_cast<int>(edit.size());
  auto last_used = [&] { return static_cast<int>(Clip(edit).size()); };
  if (IsPrintable(key)) {
    char ch = static_cast<char>(key);
    if (p.number && !(ch >= '0' && ch <= '9')) { Beep(800, 50); return true; }
    if (c.upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (cursor >= length) { Beep(800, 50); return true; }
    if (insert_mode) {
      edit.insert(static_cast<size_t>(cursor), 1, ch);
      edit.resize(static_cast<size_t>(length));  // typing past the end cuts the last character
    } else {
      edit[static_cast<size_t>(cursor)] = ch;
    }
    ++cursor;  // may stand just past the end: further typing is cut
  } else if (key == kLeft) {
    if (cursor > 0) --cursor;
  } else if (key == kRight) {
    if (cursor < length) ++cursor;
  } else if (key == kHome) {
    cursor = 0;
  } else if (key == kEnd) {
    cursor = std::min(last_used(), length);
  } else if (key == kBackspace) {
    if (cursor > 0) {
      --cursor;
      edit.erase(static_cast<size_t>(cursor), 1);
      edit.push_back(' ');
    }
  } else if (key == kDel) {
    if (cursor < length) {
      edit.erase(static_cast<size_t>(cursor), 1);
      edit.push_back(' ');
    }
  } else if (key == kIns) {
    if (c.typing == Typing::kWindowDefault) insert_mode = !insert_mode;
  } else {
    return false;
  }
  int width = std::max(1, p.width);
  int shown = std::min(cursor, std::max(0, length - 1));
  if (shown < offset) offset = shown;
  if (shown >= offset + width) offset = shown - width + 1;
  return true;
}


namespace detail {
namespace {

Outcome Key(Window::State& s, int, int key) {
  if (key == kEnter || key == kTab || key == kDown) return Outcome::kEndNext;
  if (key == kShiftTab || key == kUp) return Outcome::kEndPrevious;
  s.EditKey(key);
  return Outcome::kContinue;
}

Outcome Click(Window::State& s, int field, const InputEvent& e) {
  if (s.editing == field)
    s.cursor = std::clamp(s.offset + e.col - s.ScreenCol(s.C(field)), 0, static_cast<int>(s.edit.size()) - 1);
  return Outcome::kContinue;
}

}  // namespace

const FieldKeys kEntryKeys{.letters_are_hot = false, .press = MoveInOnly, .key = Key, .click = Click};

}  // namespace detail
}  // namespace rt::ui
