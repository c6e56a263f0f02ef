// Windows: drawing the declared controls and the accept loop with its editing, walks and alerts.
#include "runtime/ui/window.h"

#include <algorithm>
#include <cctype>

#include "runtime/ui/detail/draw.h"
#include "runtime/ui/detail/layer.h"
#include "runtime/ui/detail/picture.h"
#include "runtime/ui/help.h"
#include "runtime/ui/input.h"
#include "runtime/ui/keys.h"

namespace rt::ui {

using detail::Picture;

// Builds a window from a declared list of controls, draws it into the shared screen model and runs
// the key and mouse loop over its fields. Open saves the screen area underneath before drawing,
// and Close puts it back. Accept works on one field at a time: EnterField copies an entry's
// variable into an edit buffer, EditKey changes the buffer, and StoreField writes it back before
// the field number is returned. After CompleteAll, Accept calls return the fields one by one
// through WalkStep without waiting for input, until a required empty field or the end stops the
// walk.
struct FieldState {
  size_t control = 0;  // index into the spec's controls
  bool enabled = true;
  Picture picture;     // entries
  int highlight = 0;   // lists: highlighted entry (1-based); 0 = none yet
  int top = 0;         // lists: first body entry shown
  int shift = 0;       // lists: columns scrolled sideways
};

// Field numbers start at 1, and 0 stands for no field throughout.
struct Window::State {
  WindowSpec spec;
  ColourScheme scheme;
  int row = 1, col = 1;
  bool open = false;
  SavedArea saved;
  std::vector<FieldState> fields;  // index = field number - 1
  // 0 when nothing can be selected, and also once the completion walk has handed out its last
  // field.
  int selected = 0;
  int completed = 0;
  bool changed = false;
  bool completing = false;
  // The next field the completion walk looks at; it has a meaning only while completing is set.
  int walk_next = 0;
  // The entry being edited.
  int editing = 0;
  // Padded with blanks to the picture's edit length, and kept at exactly that length by each
  // editing key.
  std::string edit;
  // Counts from 0 and may equal the buffer's length, which is one past the last character.
  int cursor = 0;
  // Index of the first buffer character shown, for entries longer than their place on the screen.
  int offset = 0;
  bool insert_mode = false;
  std::string value_on_entry;

  // Neither C nor F checks its argument: field 0 would index far outside the vector, so test with
  // Valid or Selectable first.
  const Control& C(int field) const { return spec.controls[fields[static_cast<size_t>(field - 1)].control]; }
  FieldState& F(int field) { return fields[static_cast<size_t>(field - 1)]; }
  const FieldState& F(int field) const { return fields[static_cast<size_t>(field - 1)]; }
  int Count() const { return static_cast<int>(fields.size()); }
  bool Valid(int field) const { return field >= 1 && field <= Count(); }
  bool Selectable(int field) const { return Valid(field) && F(field).enabled && !C(field).display_only; }
  // Controls count rows and columns from 1 at the window's corner: row 2 in a window at screen row
  // 5 is screen row 6.
  int ScreenRow(const Control& c) const { return row + c.row - 1; }
  int ScreenCol(const Control& c) const { return col + c.col - 1; }

  // Drawing.
  void DrawWindow();
  void DrawFields();
  void DrawDecoration(const Control& c);
  void DrawField(int field);
  void DrawEntry(int field);
  void DrawList(int field);
  int ListBodyRows(const Control& c) const;
  int ListTextWidth(const Control& c) const;
  int ListWidest(const Control& c) const;
  bool ListWide(const Control& c) const;
  void PlaceCursor();

  // Editing.
  void EnterField(int field);
  void StoreField();
  std::string ShownText(int field) const;
  bool EditKey(int key);
  int NextSelectable(int from, int step) const;
  void MoveTo(int field);
  int OptionChoice(int field) const;
  void ChooseOption(int field, int option);
  int ListCount(const Control& c) const { return c.lines.count ? static_cast<int>(c.lines.count()) : 0; }
  void ClampList(int field);
  int FieldAt(int screen_row, int screen_col) const;
  int FindButtonKey(int key) const;
  int FindHot(char letter, bool& is_prompt_target) const;
  bool Walked(int field) const;
  bool WalkStep(int& result);
  void SetEnabled(int first, int last, bool on);
};

namespace {

// Where the cursor goes when Accept returns: it stays, or moves to the next or previous selectable
// field.
enum class Outcome { kEndStay, kEndNext, kEndPrevious };

bool Contains(const std::vector<int>& keys, int key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Keeps the background of base and takes only the foreground from the disabled colour: base 0x1F
// with disabled 0x08 gives 0x18.
Attr DisabledAttr(Attr base, const ColourScheme& s) { return static_cast<Attr>((base & 0xF0) | (s.disabled & 0x0F)); }

// Any nonzero value counts as checked and becomes 0.
void Toggle(const Control& check) { check.var.SetNumber(check.var.Number() != 0 ? 0 : 1); }

}  // namespace

// ---- drawing ---------------------------------------------------------------------------------

void Window::State::DrawWindow() {
  Screen& s = TheScreen();
  // The fill wipes the whole area, so it must come first. Fields follow the decorations, so that
  // those lying inside a group box are drawn over it.
  s.Fill(row, col, spec.height, spec.width, ' ', scheme.window);
  detail::DrawFrame(row, col, spec.height, spec.width, spec.frame, scheme.frame, spec.title, scheme.title);
  for (const Control& c : spec.controls)
    if (!c.numbered()) DrawDecoration(c);
  DrawFields();
  if (spec.shadow) detail::DrawShadow(row, col, spec.height, spec.width);
}

// Only the fields: texts written over the window with WriteAt stay.
void Window::State::DrawFields() {
  for (int f = 1; f <= Count(); ++f) DrawField(f);
}

void Window::State::DrawDecoration(const Control& c) {
  Screen& s = TheScreen();
  int r = ScreenRow(c), k = ScreenCol(c);
  switch (c.kind) {
    case ControlKind::kPrompt:
      // A colour of 0 means that the control names none and the scheme's colour applies; attribute
      // 0 itself can therefore not be chosen.
      detail::DrawCaption(r, k, c.text, c.colour ? c.colour : scheme.prompt, scheme.hot_letter);
      break;
    case ControlKind::kText:
      s.PutText(r, k, c.text, c.colour ? c.colour : scheme.window);
      break;
    case ControlKind::kGroupBox:
      detail::DrawFrame(r, k, c.height, c.width, Frame::kSingle, c.colour ? c.colour : scheme.window, {}, 0);
      // Written over the top line of the frame, so it has to follow DrawFrame.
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
  const Control& c = C(field);
  const FieldState& fs = F(field);
  Screen& s = TheScreen();
  int r = ScreenRow(c), k = ScreenCol(c);
  // No field is marked as current before the window is open or while the completion walk runs.
  bool current = open && field == selected && !completing;
  const detail::Glyphs& g = detail::LookGlyphs();
  switch (c.kind) {
    case ControlKind::kEntry:
      DrawEntry(field);
      break;
    case ControlKind::kCheck: {
      Attr a = c.colour ? c.colour : scheme.prompt;
      if (!fs.enabled) a = DisabledAttr(a, scheme);
      Attr box = current ? scheme.entry_selected : (fs.enabled ? scheme.entry : DisabledAttr(scheme.entry, scheme));
      s.Put(r, k, '[', box);
      s.Put(r, k + 1, c.var.Number() != 0 ? g.check_on : g.check_off, box);
      s.Put(r, k + 2, ']', box);
      s.Put(r, k + 3, ' ', a);
      detail::DrawCaption(r, k + 4, c.text, a, scheme.hot_letter);
      break;
    }
    case ControlKind::kOptions: {
      Attr a = c.colour ? c.colour : scheme.prompt;
      if (!fs.enabled) a = DisabledAttr(a, scheme);
      // A frame needs room for its borders; a smaller group shows just its caption at the group's
      // own position.
      if (c.height >= 3 && c.width >= 4) {
        detail::DrawFrame(r, k, c.height, c.width, Frame::kSingle, scheme.window, {}, 0);
        if (!c.text.empty()) detail::DrawCaption(r, k + 2, " " + c.text + " ", a, scheme.hot_letter);
      } else if (!c.text.empty()) {
        detail::DrawCaption(r, k, c.text, a, scheme.hot_letter);
      }
      int chosen = OptionChoice(field);
      for (size_t i = 0; i < c.options.size(); ++i) {
        const OptionSpec& o = c.options[i];
        // Option positions count from the window's corner, not from the group's.
        int orow = row + o.row - 1, ocol = col + o.col - 1;
        bool on = chosen == static_cast<int>(i) + 1;
        // The mark sits on the chosen option. When the variable matches no option, a group with
        // the cursor shows no mark at all.
        Attr box = current && on ? scheme.entry_selected : (fs.enabled ? scheme.entry : DisabledAttr(scheme.entry, scheme));
        s.Put(orow, ocol, '(', box);
        s.Put(orow, ocol + 1, on ? g.radio_on : g.radio_off, box);
        s.Put(orow, ocol + 2, ')', box);
        s.Put(orow, ocol + 3, ' ', a);
        detail::DrawCaption(orow, ocol + 4, o.text, a, scheme.hot_letter);
      }
      break;
    }
    case ControlKind::kButton: {
      Attr a = current ? scheme.button_selected : scheme.button;
      if (!fs.enabled) a = DisabledAttr(scheme.button, scheme);
      // A disabled button passes its own colour for the hot letter too, so the letter does not
      // stand out.
      int w = detail::DrawCaption(r, k, c.text, a, fs.enabled ? scheme.hot_letter : a);
      if (GraphicLook()) {
        // The shade lies outside the caption, one column to the right and one row below. A caption
        // 10 wide at column 20 gets a shade cell at column 30 and more in columns 21 to 30 of the
        // next row.
        Attr shade = static_cast<Attr>((scheme.window & 0xF0) | kBlack);
        s.Put(r, k + w, 0xDC, shade);
        for (int i = 1; i <= w; ++i) s.Put(r + 1, k + i, 0xDF, shade);
      }
      break;
    }
    case ControlKind::kList:
      DrawList(field);
      break;
    default:
      break;
  }
}

std::string Window::State::ShownText(int field) const {
  const Control& c = C(field);
  const FieldState& fs = F(field);
  // Reads the variable, not the edit buffer, so text being typed does not appear here until
  // StoreField has run.
  if (fs.picture.number) return detail::FormatNumber(c.var.Number(), fs.picture);
  return c.var.Text();
}

void Window::State::DrawEntry(int field) {
  const Control& c = C(field);
  const FieldState& fs = F(field);
  int r = ScreenRow(c), k = ScreenCol(c);
  int width = fs.picture.width;
  std::string shown;
  // A display-only entry takes the window's colour by default and so looks like plain text.
  Attr a = c.display_only ? (c.colour ? c.colour : scheme.window) : (c.colour ? c.colour : scheme.entry);
  if (!fs.enabled) a = DisabledAttr(a, scheme);
  if (editing == field && !completing) {
    // While the field is edited the buffer is shown from offset on. The offset is held to the
    // buffer's size because substr throws when it starts past the end.
    shown = edit.substr(static_cast<size_t>(std::min<int>(offset, static_cast<int>(edit.size()))));
    a = scheme.entry_selected;
  } else {
    shown = ShownText(field);
  }
  // Cuts or pads to the exact width, so that a shorter value leaves nothing of a longer one on the
  // screen.
  shown.resize(static_cast<size_t>(std::max(0, width)), ' ');
  TheScreen().PutText(r, k, shown, a);
}

// The vertical scroll bar takes the last column of the list.
int Window::State::ListTextWidth(const Control& c) const { return c.scroll_bars ? c.width - 1 : c.width; }

// The longest line without its trailing blanks.
int Window::State::ListWidest(const Control& c) const {
  // Reads every line of the list on each call, and with scroll bars ListWide calls it for each
  // size calculation, so the line function should be cheap.
  int widest = 0;
  for (int i = 1, n = ListCount(c); i <= n; ++i)
    widest = std::max(widest, static_cast<int>(Clip(c.lines.line(static_cast<size_t>(i))).size()));
  return widest;
}

bool Window::State::ListWide(const Control& c) const { return c.scroll_bars && ListWidest(c) > ListTextWidth(c); }

int Window::State::ListBodyRows(const Control& c) const {
  // The fixed heading lines and, when lines are too wide, the sideways scroll bar come off the
  // height. Height 10 with 1 heading and a sideways bar leaves 8 rows; the result is at least 1.
  return std::max(1, c.height - c.fixed - (ListWide(c) ? 1 : 0));
}

void Window::State::ClampList(int field) {
  const Control& c = C(field);
  FieldState& fs = F(field);
  int n = ListCount(c);
  int first = c.fixed + 1;
  // With headings only, or no lines at all, there is nothing to highlight. Returning here also
  // keeps clamp from getting a lower bound above its upper one.
  if (n < first) { fs.highlight = 0; fs.top = first; return; }
  fs.highlight = std::clamp(fs.highlight == 0 ? first : fs.highlight, first, n);
  int body = ListBodyRows(c);
  if (fs.top < first) fs.top = first;
  if (fs.highlight < fs.top) fs.top = fs.highlight;
  // Moves top no further than needed to show the highlight: with 8 body rows and top 2, highlight
  // 15 gives top 8, which shows entries 8 to 15.
  if (fs.highlight >= fs.top + body) fs.top = fs.highlight - body + 1;
  // Holds top back so that a list with enough entries fills the body: 20 lines and 8 body rows
  // allow a top of at most 13.
  fs.top = std::max(first, std::min(fs.top, std::max(first, n - body + 1)));
}

void Window::State::DrawList(int field) {
  const Control& c = C(field);
  // Must run before anything is drawn, because the number of lines may have changed since the last
  // time.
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
  auto line_text = [&](int entry) {
    // The line function is not asked for entries past the end. The headings go through this lambda
    // as well and so scroll sideways with the body.
    std::string text(entry <= n ? c.lines.line(static_cast<size_t>(entry)) : std::string_view{});
    text = fs.shift < static_cast<int>(text.size()) ? text.substr(static_cast<size_t>(fs.shift)) : std::string();
    text.resize(static_cast<size_t>(std::max(0, width)), ' ');
    return text;
  };
  for (int i = 0; i < c.fixed && i < c.height; ++i)
    s.PutText(r + i, k, line_text(i + 1), fs.enabled ? scheme.list_heading : base);
  int body = ListBodyRows(c);
  for (int i = 0; i < body; ++i) {
    int entry = fs.top + i;
    Attr a = base;
    // The highlight stays visible when the cursor is in another field, but in a different colour.
    if (entry == fs.highlight && entry <= n) a = current ? scheme.list_highlight : scheme.entry_selected;
    if (entry > n) s.Fill(r + c.fixed + i, k, 1, width, ' ', base);
    else s.PutText(r + c.fixed + i, k, line_text(entry), a);
  }
  if (c.scroll_bars) {
    int bar_col = k + c.width - 1;
    int bar_top = r + c.fixed, bar_rows = body;
    for (int i = 0; i < bar_rows; ++i) s.Put(bar_top + i, bar_col, g.scroll_track, base);
    s.Put(bar_top, bar_col, g.arrow_up, base);
    if (bar_rows > 1) s.Put(bar_top + bar_rows - 1, bar_col, g.arrow_down, base);
    int entries = n - c.fixed;
    if (entries > 0 && bar_rows > 2 && fs.highlight > 0) {
      // Spreads the entries over the rows between the arrows. With 10 bar rows and 21 entries, the
      // 11th gives 10 * 7 / 20 = 3; the first gives 0 and the last 7, just above the down arrow.
      // The max avoids a division by zero for a single entry.
      int pos = (fs.highlight - c.fixed - 1) * (bar_rows - 3) / std::max(1, entries - 1);
      s.Put(bar_top + 1 + pos, bar_col, g.scroll_thumb, base);
    }
    if (wide) {
      // This row is free because ListBodyRows left it out of the body for a wide list.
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
    // A cursor just past the end is shown on the last character. EditKey scrolls by the same rule,
    // so the two must change together.
    int shown = std::min(cursor, std::max(0, static_cast<int>(edit.size()) - 1));
    TheScreen().SetCursor(ScreenRow(c), ScreenCol(c) + shown - offset, true);
  } else {
    TheScreen().SetCursor(1, 1, false);
  }
}

// ---- fields and editing ------------------------------------------------------------------------

int Window::State::OptionChoice(int field) const {
  const Control& c = C(field);
  std::string value = c.var.Text();
  for (size_t i = 0; i < c.options.size(); ++i) {
    std::string stored = CaptionText(c.options[i].text);
    // A text variable may be too short for the caption, so just the part that fits is compared:
    // with a text size of 6, "Delete File" matches "Delete". The first match wins, so captions
    // must differ within that part.
    if (c.var.text()) stored = stored.substr(0, std::min(stored.size(), c.var.text_size()));
    if (SameText(value, stored)) return static_cast<int>(i) + 1;
  }
  return 0;
}

void Window::State::ChooseOption(int field, int option) {
  const Control& c = C(field);
  // An option number out of range leaves the variable as it is; a group without options relies on
  // this when an arrow key is pressed.
  if (option < 1 || option > static_cast<int>(c.options.size())) return;
  c.var.SetText(CaptionText(c.options[static_cast<size_t>(option - 1)].text));
}

void Window::State::EnterField(int field) {
  editing = 0;
  if (!Valid(field)) return;
  const Control& c = C(field);
  // Kept for each kind of field, not just entries, because Accept compares with it to set changed.
  value_on_entry = c.var.Text();
  if (c.kind != ControlKind::kEntry) return;
  const FieldState& fs = F(field);
  editing = field;
  if (fs.picture.number) {
    int64_t v = c.var.Number();
    // Zero starts as a blank buffer, so that new digits need not be typed around a 0. Other
    // numbers are edited as plain digits, without the picture's formatting.
    edit = v == 0 ? std::string() : std::to_string(v);
  } else {
    edit = c.var.Text();
  }
  // From here on the buffer's length is the limit for typing.
  edit.resize(static_cast<size_t>(fs.picture.edit_length), ' ');
  cursor = 0;
  offset = 0;
  insert_mode = c.typing == 1;
}

void Window::State::StoreField() {
  // Makes the call harmless when no entry is being edited, so callers need not check the kind of
  // field they leave.
  if (editing == 0) return;
  const Control& c = C(editing);
  std::string value = edit;
  if (c.left || F(editing).picture.number) {
    size_t lead = value.find_first_not_of(' ');
    // A number typed after blanks still starts with its digits: "  42" becomes "42". A buffer of
    // blanks becomes empty text.
    value = lead == std::string::npos ? std::string() : value.substr(lead);
  }
  // A number's digits are read as far as they go, held at the largest value the variable takes.
  c.var.SetText(value);
  // From now on the field is drawn from its variable again, with the picture's formatting.
  editing = 0;
}

// Applies an editing key to the entry being edited; false when the key is not an editing key.
bool Window::State::EditKey(int key) {
  const Control& c = C(editing);
  const Picture& p = F(editing).picture;
  int length = static_cast<int>(edit.size());
  auto last_used = [&] { return static_cast<int>(Clip(edit).size()); };
  if (IsPrintable(key)) {
    char ch = static_cast<char>(key);
    // A refused character still counts as handled, so the result is true.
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
    // Goes just behind the last character that is not blank, not to the end of the padded buffer.
    cursor = std::min(last_used(), length);
  } else if (key == kBackspace) {
    if (cursor > 0) {
      --cursor;
      // The blank added at the end makes up for the erased character and keeps the buffer's
      // length.
      edit.erase(static_cast<size_t>(cursor), 1);
      edit.push_back(' ');
    }
  } else if (key == kDel) {
    if (cursor < length) {
      edit.erase(static_cast<size_t>(cursor), 1);
      edit.push_back(' ');
    }
  } else if (key == kIns) {
    // Ins switches the mode for typing 0 only; otherwise the mode set by EnterField stays.
    if (c.typing == 0) insert_mode = !insert_mode;
  } else {
    return false;
  }
  int width = std::max(1, p.width);
  int shown = std::min(cursor, std::max(0, length - 1));
  // Scrolls just enough to keep the cursor in view: with width 10 and offset 0, cursor 12 gives
  // offset 3, which shows characters 3 to 12.
  if (shown < offset) offset = shown;
  if (shown >= offset + width) offset = shown - width + 1;
  return true;
}

int Window::State::NextSelectable(int from, int step) const {
  int n = Count();
  for (int i = 1; i <= n; ++i) {
    // Wraps round in both directions; adding n before the second remainder keeps it from being
    // negative. From field 1 of 5, step -1 gives 5. Starting from Count() with step 1 looks at
    // field 1 first.
    int f = ((from - 1 + step * i) % n + n) % n + 1;
    if (Selectable(f)) return f;
  }
  return Selectable(from) ? from : 0;
}

void Window::State::MoveTo(int field) {
  int old = selected;
  // Changed before both fields are drawn, so that the old one loses its mark and the new one gets
  // it. Storing and entering are left to the caller.
  selected = field;
  if (Valid(old)) DrawField(old);
  if (Valid(field)) DrawField(field);
}

int Window::State::FieldAt(int screen_row, int screen_col) const {
  for (int f = 1; f <= Count(); ++f) {
    const Control& c = C(f);
    if (c.kind == ControlKind::kOptions) {
      // A group is hit only on its options, not on its frame or the space between them. The 4
      // covers the box and the blank after it: an option at column 6 with a four-letter caption
      // answers in columns 6 to 13.
      for (const OptionSpec& o : c.options)
        if (screen_row == row + o.row - 1 && screen_col >= col + o.col - 1 &&
            screen_col < col + o.col - 1 + 4 + static_cast<int>(CaptionText(o.text).size()))
          return f;
      continue;
    }
    int width = c.kind == ControlKind::kEntry ? F(f).picture.width : c.width;
    int r = ScreenRow(c), k = ScreenCol(c);
    if (screen_row >= r && screen_row < r + c.height && screen_col >= k && screen_col < k + width) return f;
  }
  return 0;
}

int Window::State::FindButtonKey(int key) const {
  for (int f = 1; f <= Count(); ++f)
    if (C(f).kind == ControlKind::kButton && C(f).key == key && F(f).enabled) return f;
  return 0;
}

// The field a hot letter leads to: a button, check box or option group by its own caption, or the
// field after a prompt with that letter.
int Window::State::FindHot(char letter, bool& is_prompt_target) const {
  is_prompt_target = false;
  int field = 0;
  for (const Control& c : spec.controls) {
    // Counting the numbered controls in declaration order gives the field number. At a prompt it
    // is still the number of the field before it.
    if (c.numbered()) ++field;
    if (HotLetter(c.text) != letter) continue;
    if (c.kind == ControlKind::kPrompt) {
      int target = field + 1;
      while (Valid(target) && !Selectable(target)) ++target;
      // When no selectable field follows the prompt, the search goes on with the remaining
      // controls.
      if (Valid(target)) { is_prompt_target = true; return target; }
    } else if (c.numbered() && Selectable(field)) {
      return field;
    }
  }
  return 0;
}

// The completion walk passes enabled fields that take input, buttons excepted.
bool Window::State::Walked(int field) const {
  return F(field).enabled && !C(field).display_only && C(field).kind != ControlKind::kButton;
}

// One step of the completion walk; true when it produced a field to return.
bool Window::State::WalkStep(int& result) {
  while (walk_next <= Count()) {
    int f = walk_next++;
    const Control& c = C(f);
    if (!Walked(f)) continue;
    if (c.required && c.var.Empty()) {
      // The walk ends at a required field left empty. Accept then goes on to edit that field, and
      // a new walk needs another CompleteAll.
      completing = false;
      MoveTo(f);
      return false;
    }
    int later = 0;
    // Looks ahead so that the last field can be recognised while it is being returned. With fields
    // 2, 3 and 5 to walk, Accept returns each in turn, and selected is already 0 when it returns
    // 5.
    for (int g = walk_next; g <= Count() && later == 0; ++g)
      if (Walked(g)) later = g;
    completed = f;
    changed = false;
    selected = f;
    if (later == 0) {
      completing = false;
      selected = 0;
    }
    result = f;
    return true;
  }
  // Reached when no field is left to walk, as in a window that has only buttons. The result is
  // then 0, with selected 0 as at a normal end.
  completing = false;
  selected = 0;
  result = 0;
  return true;
}

// ---- the window ------------------------------------------------------------------------------------

Window::Window(WindowSpec spec) : state_(std::make_unique<State>()) {
  state_->spec = std::move(spec);
  for (size_t i = 0; i < state_->spec.controls.size(); ++i) {
    const Control& c = state_->spec.controls[i];
    // Controls without a number get no FieldState, so field numbers skip them.
    if (!c.numbered()) continue;
    FieldState fs;
    fs.control = i;
    if (c.kind == ControlKind::kEntry) fs.picture = detail::ParsePicture(c.picture, c.var);
    state_->fields.push_back(fs);
  }
}

// Covers every way out of the caller's code; after an explicit Close it does nothing.
Window::~Window() { Close(); }

void Window::Open() {
  State& s = *state_;
  if (s.open) return;
  s.scheme = ResolveScheme(s.spec.colours);
  // A row or column of 0 asks for the window to be centred.
  s.row = s.spec.row > 0 ? s.spec.row : detail::CentredRow(s.spec.height);
  s.col = s.spec.col > 0 ? s.spec.col : detail::CentredColumn(s.spec.width);
  // Must happen before DrawWindow. The shadow reaches one row below the window and two columns to
  // its right, so that area is saved too.
  s.saved = TheScreen().Save(s.row, s.col, s.spec.height + (s.spec.shadow ? 1 : 0),
                             s.spec.width + (s.spec.shadow ? 2 : 0));
  // Set before drawing, because DrawField marks the selected field only in an open window.
  s.open = true;
  s.selected = s.NextSelectable(s.Count(), 1);
  s.completing = false;
  s.editing = 0;
  s.DrawWindow();
  detail::PushHelpId(s.spec.help_id);
  Refresh();
}

void Window::Close() {
  State& s = *state_;
  if (!s.open) return;
  s.open = false;
  // Text still in the edit buffer is dropped, not stored.
  s.editing = 0;
  // Puts back the cells as they were at Open. Overlapping windows must therefore close in the
  // reverse order of opening, or old contents would cover a newer window.
  TheScreen().Restore(s.saved);
  TheScreen().SetCursor(1, 1, false);
  detail::PopHelpId();
  Refresh();
}

bool Window::IsOpen() const { return state_->open; }

int Window::Accept() {
  State& s = *state_;
  if (!s.open) Open();
  if (s.completing) {
    int result = 0;
    // A walk step returns without waiting for a key. When it stops at a required field, the code
    // below edits that field.
    if (s.WalkStep(result)) return result;
  }
  // The field may have been disabled since the last call, or be 0 after a walk; the search then
  // goes on behind it, or from field 1.
  if (!s.Selectable(s.selected)) s.selected = s.NextSelectable(s.Valid(s.selected) ? s.selected : s.Count(), 1);
  // The caller may have changed variables between two calls, so all fields are drawn afresh.
  s.DrawFields();
  s.EnterField(s.selected);
  auto finish = [&](int field, Outcome how) {
    // Has to come first: the comparison for changed reads the variable, not the buffer.
    s.StoreField();
    s.completed = field;
    s.changed = s.Valid(field) && s.C(field).var.Text() != s.value_on_entry;
    if (how == Outcome::kEndNext) s.selected = s.NextSelectable(s.selected, 1);
    if (how == Outcome::kEndPrevious) s.selected = s.NextSelectable(s.selected, -1);
    s.DrawFields();
    TheScreen().SetCursor(1, 1, false);
    return field;
  };
  for (;;) {
    if (s.Valid(s.selected)) s.DrawField(s.selected);
    s.PlaceCursor();
    InputEvent e = detail::NextEvent();
    int key = e.key;
    int cur = s.selected;
    // Null when no field is selected; the code that depends on the field's kind tests for this.
    const Control* cc = s.Valid(cur) ? &s.C(cur) : nullptr;

    // Tested before the alerts, so F1 shows the help even in a window that lists it as an alert
    // key.
    if (key == kF1) {
      ShowHelp(detail::HelpIdFor(s.spec.help_id));
      continue;
    }
    if (IsMouse(key)) {
      int f = s.FieldAt(e.row, e.col);
      // Clicks outside the fields, or on one that cannot be selected, are ignored.
      if (f == 0 || !s.Selectable(f)) continue;
      const Control& fc = s.C(f);
      if (f != cur) {
        // The old field is stored before the move, and EnterField notes the new field's value
        // before the click changes it, so that changed comes out right.
        s.StoreField();
        s.MoveTo(f);
        s.EnterField(f);
      }
      switch (fc.kind) {
        case ControlKind::kButton:
          return finish(f, Outcome::kEndStay);
        case ControlKind::kCheck:
          Toggle(fc);
          return finish(f, Outcome::kEndStay);
        case ControlKind::kOptions:
          for (size_t i = 0; i < fc.options.size(); ++i)
            if (e.row == s.row + fc.options[i].row - 1) s.ChooseOption(f, static_cast<int>(i) + 1);
          return finish(f, Outcome::kEndStay);
        case ControlKind::kList: {
          // Counts body rows from 0 and is negative on a heading. For a list at screen row 5 with
          // 1 heading, a click on row 8 gives 2, which with top 2 is entry 4.
          int line = e.row - s.ScreenRow(fc) - fc.fixed;
          if (line >= 0 && line < s.ListBodyRows(fc) && s.F(f).top + line <= s.ListCount(fc))
            s.F(f).highlight = s.F(f).top + line;
          s.DrawField(f);
          // A single click only moves the highlight; a double click also returns to the caller.
          if (key == kMouseDoubleClick) return finish(f, Outcome::kEndStay);
          continue;
        }
        case ControlKind::kEntry:
          if (s.editing == f) {
            s.cursor = std::clamp(s.offset + e.col - s.ScreenCol(fc), 0, static_cast<int>(s.edit.size()) - 1);
          }
          continue;
        default:
          continue;
      }
    }
    // Alert keys come before editing and moving, so a listed key loses its usual effect here. The
    // text typed so far is stored before the return.
    if (Contains(s.spec.alerts, key) || (cc && Contains(cc->alerts, key))) return finish(cur, Outcome::kEndStay);
    // Enter and Space press the button that has the cursor; other keys named by a button press it.
    if (cc && cc->kind == ControlKind::kButton && (key == kEnter || key == ' ')) return finish(cur, Outcome::kEndStay);
    // Tested before Esc and the field's own keys: a button with the Esc key returns its number
    // instead of 0, and one with Enter is pressed even from within an entry.
    if (int b = s.FindButtonKey(key)) {
      s.StoreField();
      s.selected = b;
      return finish(b, Outcome::kEndStay);
    }
    // Plain letters work as hot letters where they are not needed as input. In entries and lists a
    // hot letter needs Alt.
    bool letter_hot = cc && (cc->kind == ControlKind::kButton || cc->kind == ControlKind::kCheck ||
                             cc->kind == ControlKind::kOptions);
    char hot = AltLetter(key);
    if (hot == 0 && letter_hot && key < 128 && std::isalnum(key)) hot = static_cast<char>(std::toupper(key));
    if (hot != 0) {
      bool via_prompt = false;
      int f = s.FindHot(hot, via_prompt);
      // The letters of single options work only while their group has the cursor, and only when
      // the letter leads to no other control.
      if (f == 0 && cc && cc->kind == ControlKind::kOptions) {
        for (size_t i = 0; i < cc->options.size(); ++i)
          if (HotLetter(cc->options[i].text) == hot) {
            s.ChooseOption(cur, static_cast<int>(i) + 1);
            s.DrawField(cur);
            break;
          }
        continue;
      }
      if (f != 0) {
        s.StoreField();
        s.MoveTo(f);
        const Control& fc = s.C(f);
        // Reached through a prompt, a button or check box only gets the cursor; its own letter
        // also presses or toggles it.
        if (!via_prompt && fc.kind == ControlKind::kButton) return finish(f, Outcome::kEndStay);
        if (!via_prompt && fc.kind == ControlKind::kCheck) {
          Toggle(fc);
          return finish(f, Outcome::kEndStay);
        }
        s.EnterField(f);
        continue;
      }
      // An Alt key that leads nowhere ends here; a plain character still goes to the field.
      if (AltLetter(key) != 0) continue;
    }
    if (key == kEsc) {
      // Esc keeps what has been typed so far; the caller learns of it only through the result 0.
      s.StoreField();
      s.completed = 0;
      s.changed = false;
      s.DrawFields();
      return 0;
    }
    if (!cc) continue;
    bool next = key == kEnter || key == kTab || key == kDown;
    bool previous = key == kShiftTab || key == kUp;
    switch (cc->kind) {
      case ControlKind::kEntry:
        if (next) return finish(cur, Outcome::kEndNext);
        if (previous) return finish(cur, Outcome::kEndPrevious);
        s.EditKey(key);
        break;
      case ControlKind::kCheck:
        if (key == ' ') {
          Toggle(*cc);
          return finish(cur, Outcome::kEndStay);
        }
        if (next || key == kRight) return finish(cur, Outcome::kEndNext);
        if (previous || key == kLeft) return finish(cur, Outcome::kEndPrevious);
        break;
      case ControlKind::kOptions: {
        int n = static_cast<int>(cc->options.size());
        int chosen = s.OptionChoice(cur);
        // The choice goes round at both ends. When the variable matches no option, chosen is 0:
        // the forward keys then take the first option and the backward keys the last.
        if (key == kDown || key == kRight) s.ChooseOption(cur, chosen >= n ? 1 : chosen + 1);
        else if (key == kUp || key == kLeft) s.ChooseOption(cur, chosen <= 1 ? n : chosen - 1);
        else if (key == kEnter || key == kTab) return finish(cur, Outcome::kEndNext);
        else if (key == kShiftTab) return finish(cur, Outcome::kEndPrevious);
        break;
      }
      case ControlKind::kButton:
        if (key == kTab || key == kDown || key == kRight) s.MoveTo(s.NextSelectable(cur, 1));
        else if (key == kShiftTab || key == kUp || key == kLeft) s.MoveTo(s.NextSelectable(cur, -1));
        break;
      case ControlKind::kList: {
        FieldState& fs = s.F(cur);
        // The list may have changed since it was drawn, so the highlight is brought into range
        // before a key moves it.
        s.ClampList(cur);
        int first = cc->fixed + 1, last = s.ListCount(*cc);
        int page = s.ListBodyRows(*cc);
        bool empty = last < first;
        if (key == kTab) return finish(cur, Outcome::kEndNext);
        if (key == kShiftTab) return finish(cur, Outcome::kEndPrevious);
        if (key == kUp) {
          // At the edge, or in an empty list, the key is passed to the caller by returning with
          // the highlight unmoved. Down, PgUp and PgDn do the same.
          if (empty || fs.highlight <= first) return finish(cur, Outcome::kEndStay);
          --fs.highlight;
        } else if (key == kDown) {
          if (empty || fs.highlight >= last) return finish(cur, Outcome::kEndStay);
          ++fs.highlight;
        } else if (key == kPgUp) {
          if (empty || fs.highlight <= first) return finish(cur, Outcome::kEndStay);
          fs.highlight = std::max(first, fs.highlight - page);
        } else if (key == kPgDn) {
          if (empty || fs.highlight >= last) return finish(cur, Outcome::kEndStay);
          fs.highlight = std::min(last, fs.highlight + page);
        } else if (key == kHome) {
          if (!empty) fs.highlight = first;
        } else if (key == kEnd) {
          if (!empty) fs.highlight = last;
        } else if (key == kLeft) {
          fs.shift = std::max(0, fs.shift - 1);
        } else if (key == kRight) {
          // Stops once the end of the widest line is visible: with 20 columns and a widest line of
          // 25, the shift goes up to 5.
          if (fs.shift + s.ListTextWidth(*cc) < s.ListWidest(*cc)) ++fs.shift;
        } else if (IsPrintable(key) || key == kBackspace || key == kEnter || key == kIns || key == kDel ||
                   key == kCtrlEnter || key == kCtrlPgUp || key == kCtrlPgDn) {
          // The list does not act on these keys itself; the caller gets the field number and can
          // ask LastKey which key it was.
          return finish(cur, Outcome::kEndStay);
        }
        break;
      }
      default:
        break;
    }
  }
}

int Window::Completed() const { return state_->completed; }
int Window::Selected() const { return state_->selected; }

void Window::Select(int field, int line) {
  State& s = *state_;
  // Ends a walk in progress, so a caller who wants both must call Select before CompleteAll.
  s.completing = false;
  if (!s.Valid(field)) return;
  int old = s.selected;
  s.selected = field;
  // The line is not checked here; ClampList brings it into range when the list is next drawn.
  if (s.C(field).kind == ControlKind::kList && line > 0) s.F(field).highlight = line;
  if (s.open) {
    if (s.Valid(old)) s.DrawField(old);
    s.DrawField(field);
  }
}

void Window::CompleteAll() {
  State& s = *state_;
  // Only sets the walk up; the following Accept calls carry it out. Open clears the flag, so the
  // window must be open already.
  s.completing = true;
  // The walk starts at field 1, whichever field is selected.
  s.walk_next = 1;
}

bool Window::Changed() const { return state_->changed; }

void Window::Display() { Display(1, FieldCount()); }
void Window::Display(int field) { Display(field, field); }
void Window::Display(int first, int last) {
  State& s = *state_;
  if (!s.open) return;
  for (int f = std::max(1, first); f <= std::min(last, s.Count()); ++f) s.DrawField(f);
  Refresh();
}

void Window::State::SetEnabled(int first, int last, bool on) {
  // A last of 0 means just the one field. A selected field that gets disabled stays selected until
  // Accept moves on.
  if (last == 0) last = first;
  for (int f = std::max(1, first); f <= std::min(last, Count()); ++f) {
    F(f).enabled = on;
    if (open) DrawField(f);
  }
}

void Window::Enable(int first, int last) { state_->SetEnabled(first, last, true); }
void Window::Disable(int first, int last) { state_->SetEnabled(first, last, false); }

bool Window::IsEnabled(int field) const { return state_->Valid(field) && state_->F(field).enabled; }

int Window::FieldCount() const { return state_->Count(); }

std::string Window::FieldText(int field) const {
  const State& s = *state_;
  if (!s.Valid(field)) return {};
  const Control& c = s.C(field);
  switch (c.kind) {
    case ControlKind::kEntry: return s.ShownText(field);
    case ControlKind::kList: {
      int h = s.F(field).highlight;
      // The list may have become shorter since the highlight was set. The result is then empty,
      // whereas Choice moves into range.
      if (h < 1 || h > s.ListCount(c)) return {};
      return std::string(c.lines.line(static_cast<size_t>(h)));
    }
    case ControlKind::kOptions: {
      int chosen = s.OptionChoice(field);
      return chosen ? CaptionText(c.options[static_cast<size_t>(chosen - 1)].text) : std::string();
    }
    default: return CaptionText(c.text);
  }
}

int Window::FieldRow(int field) const {
  // Screen positions, which are final only after Open; until then the window counts as standing at
  // row 1, column 1.
  return state_->Valid(field) ? state_->ScreenRow(state_->C(field)) : 0;
}
int Window::FieldColumn(int field) const {
  return state_->Valid(field) ? state_->ScreenCol(state_->C(field)) : 0;
}
int Window::FieldWidth(int field) const {
  if (!state_->Valid(field)) return 0;
  const Control& c = state_->C(field);
  return c.kind == ControlKind::kEntry ? state_->F(field).picture.width : c.width;
}
int Window::FieldHeight(int field) const { return state_->Valid(field) ? state_->C(field).height : 0; }

int Window::Choice(int field) const {
  const State& s = *state_;
  if (!s.Valid(field)) return 0;
  const Control& c = s.C(field);
  switch (c.kind) {
    case ControlKind::kList: {
      int h = s.F(field).highlight;
      int n = s.ListCount(c);
      // Leaves out lists with nothing below the headings, for which the bounds of clamp would be
      // the wrong way round.
      if (n <= c.fixed) return 0;
      // Counts the headings too and changes no state: with 1 heading, 5 lines and no highlight
      // yet, the result is 2.
      return std::clamp(h == 0 ? c.fixed + 1 : h, c.fixed + 1, n);
    }
    case ControlKind::kOptions: return s.OptionChoice(field);
    case ControlKind::kCheck: return c.var.Number() != 0 ? 1 : 0;
    default: return 0;
  }
}

int Window::Row() const { return state_->row; }
int Window::Column() const { return state_->col; }
const WindowSpec& Window::Spec() const { return state_->spec; }

}  // namespace rt::ui
