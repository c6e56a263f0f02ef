// An option group: the chosen option, and the arrows, hot letters and clicks that choose another.
#include <algorithm>

#include "runtime/strings.h"
#include "runtime/ui/detail/window_state.h"
#include "runtime/ui/keys.h"

namespace rt::ui {

// Works an option group whose only state is the text in its variable. No index is kept:
// OptionChoice finds the 1-based choice by comparing that text with the captions, 0 meaning no
// match, and ChooseOption writes a caption back. Key and Click turn input into an option number
// for ChooseOption and return an Outcome.
int Window::State::OptionChoice(int field) const {
  const Control& c = C(field);
  std::string value = c.var.Text();
  for (size_t i = 0; i < c.options.size(); ++i) {
    std::string stored = CaptionText(c.options[i].text);
    // A text variable may be shorter than a caption, so only the part that fits is compared: at
    // size 3, "Monthly" matches "Mon".
    if (c.var.text()) stored = stored.substr(0, std::min(stored.size(), c.var.text_size()));
    if (SameText(value, stored)) return static_cast<int>(i) + 1;
  }
  return 0;
}

void Window::State::ChooseOption(int field, int option) {
  const Control& c = C(field);
  // Also covers an empty group, where Key asks for option 1 or 0.
  if (option < 1 || option > static_cast<int>(c.options.size())) return;
  c.var.SetText(CaptionText(c.options[static_cast<size_t>(option - 1)].text));
}

namespace detail {
namespace {

Outcome Key(Window::State& s, int field, int key) {
  const Control& c = s.C(field);
  int n = static_cast<int>(c.options.size());
  int chosen = s.OptionChoice(field);
  if (key == kDown || key == kRight) {
    // Wraps at the end: with three options, 3 goes to 1. An unmatched value (0) also goes to 1,
    // while Up takes it to 3.
    s.ChooseOption(field, chosen >= n ? 1 : chosen + 1);
  } else if (key == kUp || key == kLeft) {
    s.ChooseOption(field, chosen <= 1 ? n : chosen - 1);
  } else if (key == kEnter || key == kTab) {
    return Outcome::kEndNext;
  } else if (key == kShiftTab) {
    return Outcome::kEndPrevious;
  } else if (char hot = KeyHotLetter(key, kOptionKeys.letters_are_hot)) {
    // No other field has taken the letter: it chooses an option of this group.
    for (size_t i = 0; i < c.options.size(); ++i)
      if (HotLetter(c.options[i].text) == hot) {
        s.ChooseOption(field, static_cast<int>(i) + 1);
        break;
      }
  }
  return Outcome::kContinue;
}

Outcome Click(Window::State& s, int field, const InputEvent& e) {
  const Control& c = s.C(field);
  // Only the row counts, not the column; option rows are 1-based within the window, hence the - 1.
  for (size_t i = 0; i < c.options.size(); ++i)
    if (e.row == s.row + c.options[i].row - 1) s.ChooseOption(field, static_cast<int>(i) + 1);
  return Outcome::kEndStay;
}

}  // namespace

const FieldKeys kOptionKeys{.letters_are_hot = true, .press = MoveInOnly, .key = Key, .click = Click};

}  // namespace detail
}  // namespace rt::ui
