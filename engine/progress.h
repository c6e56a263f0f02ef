// The processing run's progress rows and key waits, kept apart from the window layer's details.
#pragma once

#include <string_view>

#include "runtime/ui/screen.h"

namespace rt::ui {
class Window;
}

namespace kv {

// Step line: screen row 23, the text centred in 72 columns from column 5.
void ShowStepLine(std::string_view text);
// Blanks columns 4 to 75 of the step line.
void BlankStepLine();
// Debug line: screen row 25, the text centred in 80 columns from column 1.
void ShowDebugLine(std::string_view text);
// ShowDebugLine, only while DebugLevel is not 0.
void DebugNote(std::string_view text);
// ShowDebugLine followed by a wait for a key, only while DebugLevel is not 0.
void DebugWait(std::string_view text);
// Waits for any key or mouse click.
void WaitForKey();
// Reads a key when one is waiting; true when there was one.
bool TakeWaitingKey();
// True when no operator can answer (a "/BATCH" run without a terminal).
bool RunsUnattended();

// Repaints every field of the window while it is open; none: nothing. Without a terminal
// (RunsUnattended) neither the window nor the step and debug lines are drawn.
void RepaintWindow(rt::ui::Window* window);

// The debug line lies outside the Processing window, and the archiver steps blank it: for as long
// as the scope lives, what the screen beneath the run showed there ("F1 Help") is kept, and it is
// shown again when the scope ends.
class DebugLineKept {
 public:
  DebugLineKept();
  ~DebugLineKept();
  DebugLineKept(const DebugLineKept&) = delete;
  DebugLineKept& operator=(const DebugLineKept&) = delete;

 private:
  rt::ui::SavedArea saved_;
};

}  // namespace kv
