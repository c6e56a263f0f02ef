// Drawing a window: its frame, the declared decorations and each field as its variable stands.
#include <algorithm>

#include "runtime/ui/detail/draw.h"
#include "runtime/ui/detail/window_state.h"
#include "runtime/ui/screen.h"

namespace rt::ui {
namespace {

// Paints a window from back to front. DrawWindow lays the background, the frame and the unnumbered
// controls, then DrawFields sends each numbered control through DrawField to the routine for its
// kind. Those routines read the bound variable and the field's state at each call, so a change
// shows once the field is drawn again. DisabledAttr greys a colour by keeping the background's
// high four bits and taking the low four from the scheme: 0x1F with a disabled colour of 0x08
// gives 0x18.
Attr DisabledAttr(Attr base, const ColourScheme& s) { return static_cast<Attr>((base & 0xF0) | (s.disabled & 0x0F)); }

}  // namespace

void Window::State::DrawWindow() {
  Screen& s = TheScreen();
  // The fill covers the whole rectangle, so it has to come first; it also wipes texts that WriteAt
  // put inside the window.
  s.Fill(row, col, decl.height, decl.width, ' ', scheme.window);
  detail::DrawFrame(row, col, decl.height, decl.width, decl.frame, scheme.frame, decl.title, scheme.title);
  for (const Control& c : decl.controls)
    if (!c.numbered()) DrawDecoration(c);
  DrawFields();
  if (decl.shadow) detail::DrawShadow(row, col, decl.height, decl.width);
}

// Only the fields: texts written over the window with WriteAt stay.
void Window::State::DrawFields() {
  for (int f = 1; f <= Count(); ++f) DrawField(f);
}

// A colour of 0 means that the control declares none and the scheme's applies, so black on black
// cannot be asked for.
void Window::State::DrawDecoration(const Control& c) {
  Screen& s = TheScreen();
  int r = ScreenRow(c), k = ScreenCol(c);
  switch (c.kind) {
    case ControlKind::kPrompt:
      detail::DrawCaption(r, k, c.text, c.colour ? c.colour : scheme.prompt, scheme.hot_letter);
      break;
    case ControlKind::kText:
      s.PutText(r, k, c.text, c.colour ? c.colour : scheme.window);
      break;
    case ControlKind::kGroupBox:
      detail::DrawFrame(r, k, c.height, c.width, Frame::kSingle, c.colour ? c.colour : scheme.window, {}, 0);
      // The caption is written over the top border from the box's third column, with a blank at
      // each end to part it from the line.
      if (!c.text.empty()) s.PutText(r, k + 2, " " + c.text + " ", c.colour ? c.colour : scheme.window);
      break;
    case ControlKind::kLine:
      s.Fill(r, k, 1, c.width, detail::LookGlyphs().line, c.colour ? c.colour : scheme.window);
      break;
    default:
      break;
  }
}

void Window::State::DrawField(int field) {
  switch (C(field).kind) {
    case ControlKind::kEntry: DrawEntry(field); break;
    case ControlKind::kCheck: DrawCheck(field); break;
    case ControlKind::kOptions: DrawOptions(field); break;
    case ControlKind::kButton: DrawButton(field); break;
    case ControlKind::kList: DrawList(field); break;
    default: break;
  }
}

// A check box's or an option's mark between its brackets, then its caption.
void Window::State::DrawMarked(int r, int k, const char brackets[2], uint8_t mark, Attr box, Attr caption,
                               const std::string& text) {
  Screen& s = TheScreen();
  s.Put(r, k, static_cast<uint8_t>(brackets[0]), box);
  s.Put(r, k + 1, mark, box);
  s.Put(r, k + 2, static_cast<uint8_t>(brackets[1]), box);
  s.Put(r, k + 3, ' ', caption);
  // Brackets and mark take three columns and the blank a fourth: for k = 10 the caption starts at
  // column 14.
  detail::DrawCaption(r, k + 4, text, caption, scheme.hot_letter);
}

Attr Window::State::CaptionAttr(int field) const {
  const Control& c = C(field);
  Attr a = c.colour ? c.colour : scheme.prompt;
  return F(field).enabled ? a : DisabledAttr(a, scheme);
}

Attr Window::State::MarkAttr(int field, bool highlighted) const {
  // Tested first, so a highlighted field keeps the selected colour even when it is disabled.
  if (highlighted) return scheme.entry_selected;
  return F(field).enabled ? scheme.entry : DisabledAttr(scheme.entry, scheme);
}

void Window::State::DrawCheck(int field) {
  const Control& c = C(field);
  const detail::Glyphs& g = detail::LookGlyphs();
  // Any nonzero number counts as checked, not just 1.
  DrawMarked(ScreenRow(c), ScreenCol(c), "[]", c.var.Number() != 0 ? g.check_on : g.check_off,
             MarkAttr(field, ShownCurrent(field)), CaptionAttr(field), c.text);
}

void Window::State::DrawOptions(int field) {
  const Control& c = C(field);
  int r = ScreenRow(c), k = ScreenCol(c);
  const detail::Glyphs& g = detail::LookGlyphs();
  const Attr a = CaptionAttr(field);
  // A border needs at least three rows and four columns; a smaller group, such as one row of 70
  // columns, gets its caption alone.
  if (c.height >= 3 && c.width >= 4) {
    detail::DrawFrame(r, k, c.height, c.width, Frame::kSingle, scheme.window, {}, 0);
    if (!c.text.empty()) detail::DrawCaption(r, k + 2, " " + c.text + " ", a, scheme.hot_letter);
  } else if (!c.text.empty()) {
    detail::DrawCaption(r, k, c.text, a, scheme.hot_letter);
  }
  // Counts from 1, with 0 for no choice: a choice of 2 turns on the option at index 1.
  int chosen = OptionChoice(field);
  for (size_t i = 0; i < c.options.size(); ++i) {
    const OptionDecl& o = c.options[i];
    bool on = chosen == static_cast<int>(i) + 1;
    // With no choice made yet the first option carries the focus mark, or nothing would show it.
    bool marked = on || (chosen == 0 && i == 0);
    // Options are placed from the window's corner, not the group's: in a window at row 5, an
    // option declared at row 3 lands on screen row 7.
    DrawMarked(row + o.row - 1, col + o.col - 1, "()", on ? g.radio_on : g.radio_off,
               MarkAttr(field, ShownCurrent(field) && marked), a, o.text);
  }
}

void Window::State::DrawButton(int field) {
  const Control& c = C(field);
  const FieldState& fs = F(field);
  int r = ScreenRow(c), k = ScreenCol(c);
  const bool current = ShownCurrent(field);
  Attr a = current ? scheme.button_selected : scheme.button;
  // Starts again from scheme.button, so a disabled button looks the same whether or not it is
  // current.
  if (!fs.enabled) a = DisabledAttr(scheme.button, scheme);
  int w = detail::DrawCaption(r, k, c.text, a, fs.enabled ? scheme.hot_letter : a);
  if (GraphicLook()) {
    Attr shade = static_cast<Attr>((scheme.window & 0xF0) | kBlack);
    // The shadow lies one column right and one row down: a caption of w = 8 shades column k + 8 on
    // its own row and k + 1 to k + 8 on the next.
    TheScreen().Put(r, k + w, 0xDC, shade);
    for (int i = 1; i <= w; ++i) TheScreen().Put(r + 1, k + i, 0xDF, shade);
  }
}

std::string Window::State::ShownText(int field) const {
  const Control& c = C(field);
  const FieldState& fs = F(field);
  if (fs.picture.number) return detail::FormatNumber(c.var.Number(), fs.picture);
  return c.var.Text();
}

void Window::State::DrawEntry(int field) {
  const Control& c = C(field);
  const FieldState& fs = F(field);
  int r = ScreenRow(c), k = ScreenCol(c);
  int width = fs.picture.width;
  std::string shown;
  Attr a = c.display_only ? (c.colour ? c.colour : scheme.window) : (c.colour ? c.colour : scheme.entry);
  if (!fs.enabled) a = DisabledAttr(a, scheme);
  if (editing == field && !completing) {
    // A field being edited shows the edit buffer from the scroll offset on, not its variable. The
    // offset is capped at the buffer's length because substr throws beyond it.
    shown = edit.substr(static_cast<size_t>(std::min<int>(offset, static_cast<int>(edit.size()))));
    a = scheme.entry_selected;
  } else {
    shown = ShownText(field);
  }
  // Padding wipes what a longer value left on the screen, and a text wider than the field is cut.
  // The max keeps a negative width from becoming a huge size_t.
  shown.resize(static_cast<size_t>(std::max(0, width)), ' ');
  TheScreen().PutText(r, k, shown, a);
}

void Window::State::DrawList(int field) {
  const Control& c = C(field);
  ClampList(field);
  const FieldState& fs = F(field);
  Screen& s = TheScreen();
  const detail::Glyphs& g = detail::LookGlyphs();
  int r = ScreenRow(c), k = ScreenCol(c);
  int width = ListTextWidth(c);
  int n = ListCount(c);
  bool wide = ListWide(c);
  bool current = open && field == selected;
  Attr base = c.colour ? c.colour : scheme.list;
  if (!fs.enabled) base = DisabledAttr(base, scheme);
  // Entries count from 1. "ABCDE" with a shift of 3 gives "DE" and blanks up to the width; an
  // entry past the end, or a line no longer than the shift, gives blanks only.
  auto line_text = [&](int entry) {
    std::string text(entry <= n ? c.lines.line(static_cast<size_t>(entry)) : std::string_view{});
    text = fs.shift < static_cast<int>(text.size()) ? text.substr(static_cast<size_t>(fs.shift)) : std::string();
    text.resize(static_cast<size_t>(std::max(0, width)), ' ');
    return text;
  };
  // The first c.fixed entries are headings: they stay in place when the body scrolls down but move
  // sideways with it, as line_text applies the same shift.
  for (int i = 0; i < c.fixed && i < c.height; ++i)
    s.PutText(r + i, k, line_text(i + 1), fs.enabled ? scheme.list_heading : base);
  int body = ListBodyRows(c);
  for (int i = 0; i < body; ++i) {
    int entry = fs.top + i;
    Attr a = base;
    if (entry == fs.highlight && entry <= n) a = current ? scheme.list_highlight : scheme.entry_selected;
    if (entry > n) s.Fill(r + c.fixed + i, k, 1, width, ' ', base);
    else s.PutText(r + c.fixed + i, k, line_text(entry), a);
  }
  if (c.scroll_bars) {
    int bar_col = k + c.width - 1;
    int bar_top = r + c.fixed, bar_rows = body;
    // The track goes down first and the arrows over its ends; with a single row only the up arrow
    // is left.
    for (int i = 0; i < bar_rows; ++i) s.Put(bar_top + i, bar_col, g.scroll_track, base);
    s.Put(bar_top, bar_col, g.arrow_up, base);
    if (bar_rows > 1) s.Put(bar_top + bar_rows - 1, bar_col, g.arrow_down, base);
    int entries = n - c.fixed;
    if (entries > 0 && bar_rows > 2 && fs.highlight > 0) {
      // Spreads the entries over the rows between the arrows. With 2 fixed lines, n = 12 and 8 bar
      // rows, highlight 3 gives 0 and highlight 12 gives 9 * 5 / 9 = 5, the row just above the
      // down arrow. The max avoids dividing by zero for a single entry.
      int pos = (fs.highlight - c.fixed - 1) * (bar_rows - 3) / std::max(1, entries - 1);
      s.Put(bar_top + 1 + pos, bar_col, g.scroll_thumb, base);
    }
    if (wide) {
      int hr = r + c.height - 1;
      s.Fill(hr, k, 1, width, g.scroll_track, base);
      s.Put(hr, k, g.arrow_left, base);
      s.Put(hr, k + width - 1, g.arrow_right, base);
    }
  }
}

void Window::State::PlaceCursor() {
  if (editing != 0 && !completing) {
    const Control& c = C(editing);
    // Past the end the cursor is shown on the last character: for "ABC" and a cursor of 3 it
    // stands on the C. An empty buffer gives 0.
    int shown = std::min(cursor, std::max(0, static_cast<int>(edit.size()) - 1));
    TheScreen().SetCursor(ScreenRow(c), ScreenCol(c) + shown - offset, true);
  } else {
    TheScreen().SetCursor(1, 1, false);
  }
}

}  // namespace rt::ui
