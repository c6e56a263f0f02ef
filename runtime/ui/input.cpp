// Input: the type-ahead, events from the backend, the last key code and mouse position; WriteAt, Beep.
#include "runtime/ui/input.h"

#include <deque>
#include <vector>

#include "runtime/strings.h"
#include "runtime/ui/detail/layer.h"
#include "runtime/ui/screen.h"
#include "runtime/ui/session.h"

namespace rt::ui {
namespace {

// Every read goes through one shared state. NextEvent empties the type-ahead before it waits on
// the backend, and KeyWaiting parks a polled event in that same queue, so peeking neither loses
// nor reorders input. NextEvent also records the last key code and mouse position, which PutKey
// reuses for clicks it queues. Help ids form a stack, searched from the top when help is reported.
struct InputState {
  std::deque<InputEvent> type_ahead;  // PutKey, and events read ahead by KeyWaiting
  int last_key = 0;
  int mouse_row = 1;
  int mouse_col = 1;
  std::vector<std::string> help_ids;
};

InputState& State() {
  static InputState state;
  return state;
}

detail::HelpShower g_help_shower = nullptr;

}  // namespace

namespace detail {

InputEvent NextEvent() {
  InputState& s = State();
  InputEvent e;
  if (!s.type_ahead.empty()) {
    e = s.type_ahead.front();
    s.type_ahead.pop_front();
  } else {
    // Refresh runs only when the queue is empty, so a run of queued keys is consumed without it.
    Refresh();
    e = CurrentBackend().WaitEvent();
  }
  if (IsMouse(e.key)) {
    s.mouse_row = e.row;
    s.mouse_col = e.col;
  }
  s.last_key = e.key;
  return e;
}

void PushHelpId(const std::string& id) { State().help_ids.push_back(id); }
void PopHelpId() {
  if (!State().help_ids.empty()) State().help_ids.pop_back();
}
std::string CurrentHelpId() {
  // Blank ids are pushed too, to keep pushes and pops paired, and are skipped here: with "MAIN"
  // and then "" on the stack, the result is "MAIN".
  for (auto it = State().help_ids.rbegin(); it != State().help_ids.rend(); ++it)
    if (!it->empty()) return *it;
  return {};
}

std::string HelpIdFor(const std::string& own) { return own.empty() ? CurrentHelpId() : own; }

void SetHelpShower(HelpShower shower) { g_help_shower = shower; }
void ReportHelp(const std::string& own) {
  if (g_help_shower) g_help_shower(HelpIdFor(own));
}

void ResetLayerState() {
  // The help shower is held outside InputState, so it survives this reset.
  State() = InputState{};
  SetColourTable(IdentityColourTable());
  SetGraphicLook(false);
  TheScreen().Resize(25);
}

}  // namespace detail

int LastKey() { return State().last_key; }
void SetLastKey(int key) { State().last_key = key; }

void PutKey(int key) {
  InputEvent e{key, 0, 0};
  if (IsMouse(key)) {
    e.row = State().mouse_row;
    e.col = State().mouse_col;
  }
  State().type_ahead.push_back(e);
}

void PutString(std::string_view cp437) {
  // The cast keeps codes above 127 positive where char is signed: 0x84 becomes 132, not -124.
  for (char c : cp437) PutKey(static_cast<uint8_t>(c));
}

bool KeyWaiting() {
  if (!State().type_ahead.empty()) return true;
  Refresh();
  if (auto e = CurrentBackend().PollEvent()) {
    State().type_ahead.push_back(*e);
    return true;
  }
  return false;
}

int WaitingKey() { return KeyWaiting() ? State().type_ahead.front().key : 0; }

int ReadKey() { return detail::NextEvent().key; }

int MouseRow() { return State().mouse_row; }
int MouseColumn() { return State().mouse_col; }

void WriteAt(int row, int col, std::string_view cp437, Attr attr) {
  if (col < 1) return;
  // Column 78 leaves room for 3 characters; past column 80 the text is cut to nothing.
  size_t room = col <= kColumns ? static_cast<size_t>(kColumns - col + 1) : 0;
  TheScreen().PutText(row, col, cp437.substr(0, room), attr);
  Refresh();
}

void WriteCentred(int row, int col, int width, std::string_view cp437, Attr attr) {
  WriteAt(row, col, Center(cp437, static_cast<size_t>(width)), attr);
}

void Beep(int hz, int ms) { CurrentBackend().Beep(hz, ms); }

}  // namespace rt::ui
