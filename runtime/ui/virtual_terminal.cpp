// The virtual terminal of the tests: scripted input, the presented screen readable as text.
#include "runtime/ui/virtual_terminal.h"

#include "runtime/ui/detail/layer.h"
#include "runtime/ui/keys.h"

namespace rt::ui {

// Feeds a program scripted input events in order and keeps a copy of the last screen it presented,
// which tests read as text or cells. Waiting on an empty script throws with that screen in the
// message and freezes the copy; adding an event unfreezes it. VirtualSession puts such a terminal
// in place for one test and resets the layer's state on both sides of it.
ScriptExhausted::ScriptExhausted(const std::string& screen)
    : std::runtime_error("the program waits for input but the test script has no event left; screen:\n" + screen) {}

void VirtualTerminal::Push(InputEvent event) {
  exhausted_ = false;
  script_.push_back(event);
}

void VirtualTerminal::Key(int code) { Push({code, 0, 0}); }
void VirtualTerminal::Keys(std::initializer_list<int> codes) {
  for (int c : codes) Key(c);
}
// The cast through uint8_t gives characters above 127 the codes 128 to 255; a signed char would
// turn them into negative key codes.
void VirtualTerminal::Type(std::string_view cp437) {
  for (char c : cp437) Key(static_cast<uint8_t>(c));
}
void VirtualTerminal::Click(int row, int col) { Push({kMouseClick, row, col}); }
void VirtualTerminal::DoubleClick(int row, int col) { Push({kMouseDoubleClick, row, col}); }

std::string VirtualTerminal::Text() const { return shown_.Text(); }
std::string VirtualTerminal::Row(int row) const { return shown_.RowText(row); }

std::string VirtualTerminal::Dump(int first, int last) const { return shown_.Text(first, last); }

uint8_t VirtualTerminal::CharAt(int row, int col) const { return shown_.At(row, col).ch; }
Attr VirtualTerminal::AttrAt(int row, int col) const { return shown_.At(row, col).attr; }

void VirtualTerminal::Present(const Screen& screen) {
  if (!exhausted_) shown_ = screen;
}

InputEvent VirtualTerminal::WaitEvent() {
  if (script_.empty()) {
    exhausted_ = true;
    throw ScriptExhausted(shown_.Text());
  }
  InputEvent e = script_.front();
  script_.pop_front();
  return e;
}

// Unlike in WaitEvent, an empty script is an ordinary answer here and does not freeze the screen.
std::optional<InputEvent> VirtualTerminal::PollEvent() {
  if (script_.empty()) return std::nullopt;
  InputEvent e = script_.front();
  script_.pop_front();
  return e;
}

VirtualSession::VirtualSession(int max_rows) {
  auto terminal = std::make_unique<VirtualTerminal>(max_rows);
  // Taken before the move below empties the pointer; terminal_ does not own the terminal.
  terminal_ = terminal.get();
  detail::ResetLayerState();
  StartSession(std::move(terminal));
}

VirtualSession::~VirtualSession() {
  EndSession();
  detail::ResetLayerState();
}

}  // namespace rt::ui
