// A check box: Space, its hot letter and a click toggle it; arrows move on.
#include "runtime/ui/detail/window_state.h"
#include "runtime/ui/keys.h"

namespace rt::ui::detail {
namespace {

Outcome Toggle(Window::State& s, int field) {
  const Control& check = s.C(field);
  check.var.SetNumber(check.var.Number() != 0 ? 0 : 1);
  return Outcome::kEndStay;
}

Outcome Key(Window::State& s, int field, int key) {
  if (key == ' ') return Toggle(s, field);
  if (key == kEnter || key == kTab || key == kDown || key == kRight) return Outcome::kEndNext;
  if (key == kShiftTab || key == kUp || key == kLeft) return Outcome::kEndPrevious;
  return Outcome::kContinue;
}

Outcome Click(Window::State& s, int field, const InputEvent&) { return Toggle(s, field); }

}  // namespace

const FieldKeys kCheckKeys{.letters_are_hot = true, .press = Toggle, .key = Key, .click = Click};

}  // namespace rt::ui::detail
