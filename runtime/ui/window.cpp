// Windows: construction, opening and closing, the accept loop and the completion walk over the
// numbered fields. Each control kind's keys are in a file of its own (entry_keys.cpp ...).
#include "runtime/ui/window.h"

#include <algorithm>

#include "runtime/strings.h"
#include "runtime/ui/detail/draw.h"
#include "runtime/ui/detail/layer.h"
#include "runtime/ui/detail/window_state.h"
#include "runtime/ui/input.h"
#include "runtime/ui/keys.h"
#include "runtime/ui/session.h"

namespace rt::ui {

using detail::Outcome;

namespace {

bool Contains(const std::vector<int>& keys, int key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

namespace detail {

// Fits the press call in Accept. Because kContinue never ends an accept, a hot letter handled here
// only enters the field.
Outcome MoveInOnly(Window::State&, int) { return Outcome::kContinue; }

// Alt+letter counts in every field. A plain letter counts only where letters_are_hot is set, so
// that typing in other fields is not taken for a jump. 0 means no hot letter.
char KeyHotLetter(int key, bool letters_are_hot) {
  if (char alt = AltLetter(key)) return alt;
  return letters_are_hot ? TypedLetter(key) : 0;
}

}  // namespace detail

// ---- the declaration ---------------------------------------------------------------------------

int WindowDecl::FieldNumber(Binding var) const {
  // An unbound variable names no field, so it must not be compared with fields that have no
  // variable of their own, such as lists.
  if (!var.bound()) return 0;
  int field = 0;
  for (const Control& c : controls) {
    if (!c.numbered()) continue;
    ++field;
    if (c.var == var) return field;
  }
  return 0;
}

int WindowDecl::FieldNumber(std::string_view caption) const {
  // wanted is only a view, so the caption stays in a named string that lives through the loop.
  const std::string shown = CaptionText(caption);
  const std::string_view wanted = TrimBlanks(shown);
  // A blank caption would otherwise match the first field that has no text.
  if (wanted.empty()) return 0;
  int field = 0;
  for (const Control& c : controls) {
    if (!c.numbered()) continue;
    ++field;
    if (TrimBlanks(CaptionText(c.text)) == wanted) return field;
  }
  return 0;
}

// ---- fields and moving between them ------------------------------------------------------------

int WindowDecl::ListField(int nth) const {
  int number = 0;
  for (const Control& c : controls) {
    if (!c.numbered()) continue;
    ++number;
    // nth is counted down only at lists. With lists at fields 3 and 5, ListField(2) drops to 1 at
    // field 3 and to 0 at field 5, and returns 5. An nth of 0 or less never reaches 0 and gives 0.
    if (c.kind == ControlKind::kList && --nth == 0) return number;
  }
  return 0;
}

// The field must be valid, as its control is read without a check; callers test that first.
const detail::FieldKeys& Window::State::Keys(int field) const {
  switch (C(field).kind) {
    case ControlKind::kEntry: return detail::kEntryKeys;
    case ControlKind::kOptions: return detail::kOptionKeys;
    case ControlKind::kCheck: return detail::kCheckKeys;
    case ControlKind::kButton: return detail::kButtonKeys;
    default: return detail::kListKeys;  // the last numbered kind; decorations are never fields
  }
}

void Window::State::EnterField(int field) {
  editing = 0;
  if (!Valid(field)) return;
  const Control& c = C(field);
  // Kept for every kind of field, not just entries: Finish compares it with the variable to set
  // changed.
  value_on_entry = c.var.Text();
  if (c.kind != ControlKind::kEntry) return;
  const FieldState& fs = F(field);
  editing = field;
  if (fs.picture.number) {
    int64_t v = c.var.Number();
    // Zero is edited as a blank field, so the operator does not have to delete a 0 first.
    edit = v == 0 ? std::string() : std::to_string(v);
  } else {
    edit = c.var.Text();
  }
  // The buffer gets a fixed length: with an edit_length of 4, "12" is padded with two blanks and
  // "12345" is cut to "1234".
  edit.resize(static_cast<size_t>(fs.picture.edit_length), ' ');
  cursor = 0;
  offset = 0;
  insert_mode = c.typing == Typing::kInsert;
}

void Window::State::StoreField() {
  // editing is 0 when no entry is being edited, and it is cleared below, so a second call, as when
  // Accept stores and then calls Finish, changes nothing.
  if (editing == 0) return;
  const Control& c = C(editing);
  std::string value = edit;
  if (c.left || F(editing).picture.number) {
    // Leading blanks go for numbers and for entries declared left; a buffer of blanks alone
    // becomes the empty string.
    size_t lead = value.find_first_not_of(' ');
    value = lead == std::string::npos ? std::string() : value.substr(lead);
  }
  // A number's digits are read as far as they go, held at the largest value the variable takes.
  c.var.SetText(value);
  editing = 0;
}

int Window::State::NextSelectable(int from, int step) const {
  int n = Count();
  for (int i = 1; i <= n; ++i) {
    // Fields count from 1, so the sum is done from 0 and wrapped. The added n is needed because %
    // keeps the minus sign in C++: with 5 fields, 5 and step 1 give 1, while 1 and step -1 give
    // -1, then 4, then field 5.
    int f = ((from - 1 + step * i) % n + n) % n + 1;
    if (Selectable(f)) return f;
  }
  return Selectable(from) ? from : 0;
}

void Window::State::MoveTo(int field) {
  int old = selected;
  // Set before either field is drawn, so both are painted with the new selection in place. The
  // edit buffer is not stored here; MoveInto does that.
  selected = field;
  if (Valid(old)) DrawField(old);
  if (Valid(field)) DrawField(field);
}

// Leaves the field with the cursor (storing an entry) and starts input in another.
void Window::State::MoveInto(int field) {
  // Must come first: EnterField refills the one edit buffer all entries share, and MoveTo repaints
  // the old field, which should have its new value by then.
  StoreField();
  MoveTo(field);
  EnterField(field);
}

// Ends the accept on a field: the edited entry is stored and the cursor moves on as asked.
int Window::State::Finish(int field, Outcome how) {
  // Stored before the comparison below, which reads the variable and not the edit buffer.
  StoreField();
  completed = field;
  changed = Valid(field) && C(field).var.Text() != value_on_entry;
  // The step starts from selected, not from field. With kEndStay the selection is left alone.
  if (how == Outcome::kEndNext) selected = NextSelectable(selected, 1);
  if (how == Outcome::kEndPrevious) selected = NextSelectable(selected, -1);
  DrawFields();
  TheScreen().SetCursor(1, 1, false);
  return field;
}

int Window::State::FieldAt(int screen_row, int screen_col) const {
  for (int f = 1; f <= Count(); ++f) {
    const Control& c = C(f);
    if (c.kind == ControlKind::kOptions) {
      // Only the options themselves can be hit, not the space between them. In a window at row 5,
      // column 10, an option at 8, 6 with a shown caption of 4 characters takes row 12, columns 15
      // to 22.
      for (const OptionDecl& o : c.options)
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

// The button a key presses: Enter and Space the one with the cursor, else the one it is the key of.
int Window::State::PressedButton(int current, int key) const {
  // The button with the cursor wins over a button that has Enter as its key: Enter on Cancel
  // presses Cancel even if Ok is declared with kEnter.
  if (Valid(current) && C(current).kind == ControlKind::kButton && (key == kEnter || key == ' ')) return current;
  for (int f = 1; f <= Count(); ++f)
    if (C(f).kind == ControlKind::kButton && C(f).key == key && F(f).enabled) return f;
  return 0;
}

// The field a hot letter leads to: a button, check box or option group by its own caption, or the
// field after a prompt with that letter.
int Window::State::FindHot(char letter, bool& is_prompt_target) const {
  is_prompt_target = false;
  int field = 0;
  for (const Control& c : decl.controls) {
    // At a prompt, field is the number of fields declared before it, so the field after it is
    // field + 1.
    if (c.numbered()) ++field;
    if (HotLetter(c.text) != letter) continue;
    if (c.kind == ControlKind::kPrompt) {
      // Fields that cannot be selected are passed over: if the prompt's own entry is disabled, the
      // letter leads to the next selectable field. If there is none, the search goes on with later
      // controls.
      int target = field + 1;
      while (Valid(target) && !Selectable(target)) ++target;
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
    // Moved on before the field is looked at, since the walk is spread over several Accept calls
    // and each resumes after the field last returned.
    int f = walk_next++;
    const Control& c = C(f);
    if (!Walked(f)) continue;
    // A false return makes Accept go on to normal input, with this field selected. The walk is
    // then over and needs a new CompleteAll.
    if (c.required && c.var.Empty()) {
      completing = false;
      MoveTo(f);
      return false;
    }
    // Looks ahead for another walked field, so that the last one can be returned with selected
    // already 0. If fields 2, 3 and 5 are walked, returning 5 clears it, and the caller's next
    // test of Selected() sees the end.
    int later = 0;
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
  // Reached when no walked field is left to return, for example in a window of buttons only.
  // Accept then returns 0 without waiting for input.
  completing = false;
  selected = 0;
  result = 0;
  return true;
}

// ---- the window ------------------------------------------------------------------------------------

Window::Window(WindowDecl decl) : state_(std::make_unique<State>()) {
  state_->decl = std::move(decl);
  for (size_t i = 0; i < state_->decl.controls.size(); ++i) {
    const Control& c = state_->decl.controls[i];
    if (!c.numbered()) continue;
    FieldState fs;
    // The state keeps an index into controls, so the declaration's controls must not be reordered
    // afterwards. Pushing in declaration order gives the same numbering as FieldNumber.
    fs.control = i;
    if (c.kind == ControlKind::kEntry) fs.picture = detail::ParsePicture(c.picture, c.var);
    state_->fields.push_back(fs);
  }
}

Window::~Window() { Close(); }

void Window::Open() {
  State& s = *state_;
  // A second Open must not save again, or the window's own cells would become the background that
  // Close puts back.
  if (s.open) return;
  s.scheme = ResolveScheme(s.decl.colours);
  s.row = s.decl.row > 0 ? s.decl.row : detail::CentredRow(s.decl.height);
  s.col = s.decl.col > 0 ? s.decl.col : detail::CentredColumn(s.decl.width);
  // Saved before anything is drawn, with room for the shadow: a 12 by 60 window with a shadow
  // saves 13 rows and 62 columns.
  s.saved = TheScreen().Save(s.row, s.col, s.decl.height + (s.decl.shadow ? 1 : 0),
                             s.decl.width + (s.decl.shadow ? 2 : 0));
  s.open = true;
  // Starting from the last field, one step forward wraps to field 1, so the search covers the
  // fields in order.
  s.selected = s.NextSelectable(s.Count(), 1);
  s.completing = false;
  s.editing = 0;
  // Without a terminal nobody sees the screen model: a run drawing its windows for nobody would
  // spend a good part of a start on it.
  if (!Unattended()) s.DrawWindow();
  detail::PushHelpId(s.decl.help_id);
  Refresh();
}

void Window::Close() {
  State& s = *state_;
  if (!s.open) return;
  s.open = false;
  // An edit still in progress is dropped, not stored.
  s.editing = 0;
  // Puts back the cells from before this window opened, so overlapping windows have to be closed
  // in reverse order of opening.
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
    if (s.WalkStep(result)) return result;
  }
  // selected may be 0 after a completion, or its field disabled since the last accept. From 0 the
  // search starts at field 1, otherwise just after the old field.
  if (!s.Selectable(s.selected)) s.selected = s.NextSelectable(s.Valid(s.selected) ? s.selected : s.Count(), 1);
  s.DrawFields();
  s.EnterField(s.selected);
  for (;;) {
    if (s.Valid(s.selected)) s.DrawField(s.selected);
    s.PlaceCursor();
    InputEvent e = detail::NextEvent();
    int key = e.key;
    int cur = s.selected;
    // Null when no field can be selected. F1, alerts, button keys and Esc still work then.
    const detail::FieldKeys* keys = s.Valid(cur) ? &s.Keys(cur) : nullptr;

    // Tested ahead of the alerts, so F1 never ends an accept, even when it is listed as one.
    if (key == kF1) {
      detail::ReportHelp(s.decl.help_id);
      continue;
    }
    if (IsMouse(key)) {
      int f = s.FieldAt(e.row, e.col);
      if (f == 0 || !s.Selectable(f)) continue;
      // Stores the entry being left and enters the clicked field before its click handler runs.
      if (f != cur) s.MoveInto(f);
      Outcome how = s.Keys(f).click(s, f, e);
      if (how != Outcome::kContinue) return s.Finish(f, how);
      continue;
    }
    // Alerts come before buttons, hot letters and the field's own keys, so an alert key has no
    // other effect. The edit is stored, and the caller finds the field still selected.
    if (Contains(s.decl.alerts, key) || (keys && Contains(s.C(cur).alerts, key))) return s.Finish(cur, Outcome::kEndStay);
    // Tried before the plain Esc below, so a button declared with kEsc receives it and Accept
    // returns that button's number instead of 0.
    if (int b = s.PressedButton(cur, key)) {
      s.StoreField();
      s.selected = b;
      return s.Finish(b, Outcome::kEndStay);
    }
    if (char hot = detail::KeyHotLetter(key, keys && keys->letters_are_hot)) {
      bool via_prompt = false;
      // A letter that leads nowhere falls through to the field's own key handler.
      if (int f = s.FindHot(hot, via_prompt)) {
        s.StoreField();
        s.MoveTo(f);
        // A prompt's letter only leads to its field; a field's own letter presses it.
        Outcome how = via_prompt ? Outcome::kContinue : s.Keys(f).press(s, f);
        if (how != Outcome::kContinue) return s.Finish(f, how);
        s.EnterField(f);
        continue;
      }
    }
    if (key == kEsc) return s.EndByEsc();
    if (!keys) continue;
    Outcome how = keys->key(s, cur, key);
    if (how != Outcome::kContinue) return s.Finish(cur, how);
  }
}

bool Window::TakeWaitingMoves() {
  State& s = *state_;
  if (!s.open) return false;
  const bool in_list = s.Selectable(s.selected) && s.C(s.selected).kind == ControlKind::kList;
  // WaitingKey only looks; NextEvent takes the key. A key that is no list move therefore stays
  // queued when the loop breaks off.
  for (int key = WaitingKey(); key != 0; key = WaitingKey()) {
    if (key == kEsc) {
      detail::NextEvent();
      return true;
    }
    if (!in_list || !detail::IsListMove(key)) break;
    detail::NextEvent();
    // Up at the first entry ends an accept; here there is none to end, so it just does nothing.
    s.Keys(s.selected).key(s, s.selected, key);
    s.DrawField(s.selected);
  }
  Refresh();
  return false;
}

int Window::Completed() const { return state_->completed; }
int Window::Selected() const { return state_->selected; }

void Window::Select(int field, int line) {
  State& s = *state_;
  // Cleared even for an invalid field. A caller that wants both must call Select before
  // CompleteAll, or the completion is cancelled.
  s.completing = false;
  if (!s.Valid(field)) return;
  int old = s.selected;
  s.selected = field;
  if (s.C(field).kind == ControlKind::kList && line > 0) s.F(field).highlight = line;
  if (s.open) {
    if (s.Valid(old)) s.DrawField(old);
    s.DrawField(field);
  }
}

void Window::Highlight(int field, int line) {
  State& s = *state_;
  if (!s.Valid(field) || s.C(field).kind != ControlKind::kList) return;
  s.F(field).highlight = line;
  if (s.open) s.DrawField(field);
}

void Window::Blank(int field) {
  State& s = *state_;
  if (!s.Valid(field) || s.C(field).kind != ControlKind::kEntry) return;
  const Binding& var = s.C(field).var;
  if (var.text()) var.SetText("");
  else var.SetNumber(0);
  if (s.open) s.DrawField(field);
}

void Window::CompleteAll() {
  State& s = *state_;
  // Only arms the walk; the fields are visited by the Accept calls that follow.
  s.completing = true;
  s.walk_next = 1;
}

bool Window::Changed() const { return state_->changed; }

void Window::Display() { Display(1, FieldCount()); }
void Window::Display(int field) { Display(field, field); }
void Window::Display(int first, int last) {
  State& s = *state_;
  if (!s.open || Unattended()) return;
  // The range is clipped to existing fields. Display(0), as from a FieldNumber that found nothing,
  // draws no field.
  for (int f = std::max(1, first); f <= std::min(last, s.Count()); ++f) s.DrawField(f);
  Refresh();
}

int Window::State::EndByEsc() {
  // Esc does not undo typing: the edited text still reaches the variable, although Accept returns
  // 0 and Changed() is false.
  StoreField();
  completed = 0;
  changed = false;
  DrawFields();
  return 0;
}

void Window::State::SetEnabled(int first, int last, bool on) {
  // SetEnabled(3, 0, on) touches field 3 alone.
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
int Window::FieldNumber(Binding var) const { return state_->decl.FieldNumber(var); }
int Window::FieldNumber(std::string_view caption) const { return state_->decl.FieldNumber(caption); }

std::string Window::FieldText(int field) const {
  const State& s = *state_;
  if (!s.Valid(field)) return {};
  const Control& c = s.C(field);
  switch (c.kind) {
    case ControlKind::kEntry: return s.ShownText(field);
    case ControlKind::kList: {
      int h = s.F(field).highlight;
      // A highlight of 0, or one past the end of a list that has become shorter, gives an empty
      // text.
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

int Window::ListPageRows(int field) const {
  if (!state_->Valid(field)) return 0;
  const Control& c = state_->C(field);
  return c.scroll_bars ? c.height - 1 : c.height;
}

int Window::Choice(int field) const {
  const State& s = *state_;
  if (!s.Valid(field)) return 0;
  const Control& c = s.C(field);
  switch (c.kind) {
    case ControlKind::kList: {
      int h = s.F(field).highlight;
      int n = s.ListCount(c);
      // Only heading lines, so there is nothing to choose. This also keeps the lower bound of the
      // clamp from passing the upper one, which std::clamp does not allow.
      if (n <= c.fixed) return 0;
      // With 2 heading lines and 10 lines in all, a highlight of 0 gives 3 and one of 12 gives 10.
      return std::clamp(h == 0 ? c.fixed + 1 : h, c.fixed + 1, n);
    }
    case ControlKind::kOptions: return s.OptionChoice(field);
    case ControlKind::kCheck: return c.var.Number() != 0 ? 1 : 0;
    default: return 0;
  }
}

// Open works out the position, so a centred window has its real row and column only after that.
int Window::Row() const { return state_->row; }
int Window::Column() const { return state_->col; }
const WindowDecl& Window::Decl() const { return state_->decl; }

}  // namespace rt::ui
