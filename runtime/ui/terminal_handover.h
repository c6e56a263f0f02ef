// Handing the terminal to a child program that writes to it, and taking it back afterwards.
#pragma once

namespace rt::ui {

// Leaves the window layer's terminal mode so that a child may use the terminal; with blank_first
// the screen is blanked in the normal colour first.
void HandOverTerminal(bool blank_first);
// Takes the terminal back and repaints every open window as it was before the hand-over.
void TakeBackTerminal();

}  // namespace rt::ui
