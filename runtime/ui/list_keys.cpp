// A list field: the highlight and scroll position its keys and clicks move, and the keys that end it.
#include <algorithm>

#include "runtime/ui/detail/window_state.h"
#include "runtime/ui/keys.h"

namespace rt::ui {

// Moves a highlight over the list's lines, numbered from 1, where the first c.fixed lines can't be
// highlighted. ListKey first has ClampList bring the highlight and top line into range, then
// either ends the field or moves the highlight or the sideways shift. It leaves the top line
// alone, so scrolling follows when ClampList next runs. Click sets the highlight straight from the
// screen row, and kListKeys hands both handlers to the field code.
int Window::State::ListTextWidth(const Control& c) const { return c.scroll_bars ? c.width - 1 : c.width; }

// The longest line without its trailing blanks.
int Window::State::ListWidest(const Control& c) const {
  int widest = 0;
  for (int i = 1, n = ListCount(c); i <= n; ++i)
    widest = std::max(widest, static_cast<int>(Clip(c.lines.line(static_cast<size_t>(i))).size()));
  return widest;
}

bool Window::State::ListWide(const Control& c) const { return c.scroll_bars && ListWidest(c) > ListTextWidth(c); }

int Window::State::ListBodyRows(const Control& c) const {
  // A list too wide for its text area gives up one row: height 10 with 1 fixed line leaves 8. The
  // minimum of 1 keeps paging moving in a very low list.
  return std::max(1, c.height - c.fixed - (ListWide(c) ? 1 : 0));
}

void Window::State::ClampList(int field) {
  const Control& c = C(field);
  FieldState& fs = F(field);
  int n = ListCount(c);
  int first = c.fixed + 1;
  // Highlight 0 means no entry; once the list has entries again, the clamp below turns it into the
  // first one.
  if (n < first) { fs.highlight = 0; fs.top = first; return; }
  fs.highlight = std::clamp(fs.highlight == 0 ? first : fs.highlight, first, n);
  int body = ListBodyRows(c);
  if (fs.top < first) fs.top = first;
  if (fs.highlight < fs.top) fs.top = fs.highlight;
  // Scrolls just far enough to show the highlight on the last row: with 9 body rows, top 2 and
  // highlight 15, top becomes 7.
  if (fs.highlight >= fs.top + body) fs.top = fs.highlight - body + 1;
  // Keeps the last page full after the list shrinks: 20 lines and 9 rows allow a top of at most
  // 12. The inner max covers lists shorter than the body.
  fs.top = std::max(first, std::min(fs.top, std::max(first, n - body + 1)));
}

namespace detail {
namespace {

// Keys the caller of a list acts on: the list ends on them with the entry highlighted.
const ListEndKeys kStandardEnds{.printable = true,
                                .keys = {kBackspace, kEnter, kIns, kDel, kCtrlEnter, kCtrlPgUp, kCtrlPgDn}};

Outcome Key(Window::State& s, int field, int key) {
  const Control& c = s.C(field);
  return ListKey(s, field, key, c.ends ? *c.ends : kStandardEnds);
}

Outcome Click(Window::State& s, int field, const InputEvent& e) {
  const Control& c = s.C(field);
  FieldState& fs = s.F(field);
  int line = e.row - s.ScreenRow(c) - c.fixed;
  if (line >= 0 && line < s.ListBodyRows(c) && fs.top + line <= s.ListCount(c)) fs.highlight = fs.top + line;
  s.DrawField(field);
  return e.key == kMouseDoubleClick ? Outcome::kEndStay : Outcome::kContinue;
}

}  // namespace

Outcome ListKey(Window::State& s, int field, int key, const ListEndKeys& ends) {
  s.ClampList(field);
  // Tested before the moves, so a key listed in ends is never handled by the switch below.
  if ((ends.printable && IsPrintable(key)) || std::find(ends.keys.begin(), ends.keys.end(), key) != ends.keys.end())
    return Outcome::kEndStay;
  const Control& c = s.C(field);
  FieldState& fs = s.F(field);
  int first = c.fixed + 1, last = s.ListCount(c);
  int page = s.ListBodyRows(c);
  bool empty = last < first;
  // Moving up from the first entry or down from the last ends the field: what lies beyond is the
  // caller's to show.
  switch (key) {
    case kTab: return Outcome::kEndNext;
    case kShiftTab: return Outcome::kEndPrevious;
    case kUp:
      if (empty || fs.highlight <= first) return Outcome::kEndStay;
      --fs.highlight;
      break;
    case kDown:
      if (empty || fs.highlight >= last) return Outcome::kEndStay;
      ++fs.highlight;
      break;
    case kPgUp:
      if (empty || fs.highlight <= first) return Outcome::kEndStay;
      // A page that overshoots stops at the first entry; only a further PgUp from there ends the
      // field.
      fs.highlight = std::max(first, fs.highlight - page);
      break;
    case kPgDn:
      if (empty || fs.highlight >= last) return Outcome::kEndStay;
      fs.highlight = std::min(last, fs.highlight + page);
      break;
    case kHome:
      if (!empty) fs.highlight = first;
      break;
    case kEnd:
      if (!empty) fs.highlight = last;
      break;
    case kLeft:
      fs.shift = std::max(0, fs.shift - 1);
      break;
    case kRight:
      // Stops once the widest line's end is in view: 26 characters in a width of 20 allow a shift
      // of 6.
      if (fs.shift + s.ListTextWidth(c) < s.ListWidest(c)) ++fs.shift;
      break;
    default:
      break;
  }
  return Outcome::kContinue;
}

bool IsListMove(int key) {
  switch (key) {
    case kUp: case kDown: case kPgUp: case kPgDn: case kHome: case kEnd: case kLeft: case kRight:
      return true;
    default:
      return false;
  }
}

const FieldKeys kListKeys{.letters_are_hot = false, .press = MoveInOnly, .key = Key, .click = Click};

}  // namespace detail
}  // namespace rt::ui
