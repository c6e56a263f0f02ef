// A button: its hot letter and a click press it; Tab and the arrows move the cursor on without
// ending the accept. Enter, Space and a button's own key are the window's (PressedButton).
#include "runtime/ui/detail/window_state.h"
#include "runtime/ui/keys.h"

namespace rt::ui::detail {
namespace {

Outcome Press(Window::State&, int) { return Outcome::kEndStay; }

Outcome Key(Window::State& s, int field, int key) {
  if (key == kTab || key == kDown || key == kRight) s.MoveInto(s.NextSelectable(field, 1));
  else if (key == kShiftTab || key == kUp || key == kLeft) s.MoveInto(s.NextSelectable(field, -1));
  return Outcome::kContinue;
}

Outcome Click(Window::State& s, int field, const InputEvent&) { return Press(s, field); }

}  // namespace

const FieldKeys kButtonKeys{.letters_are_hot = true, .press = Press, .key = Key, .click = Click};

}  // namespace rt::ui::detail
