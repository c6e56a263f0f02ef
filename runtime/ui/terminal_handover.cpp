// Handing the terminal to a child program: the screen model is kept aside and shown again afterwards.
#include "runtime/ui/terminal_handover.h"

#include <algorithm>

#include "runtime/ui/screen.h"
#include "runtime/ui/session.h"

namespace rt::ui {
namespace {

// The screen as it was when the terminal was handed over: what every open window had drawn.
struct ScreenAside {
  SavedArea cells;
  int cursor_row = 1;
  int cursor_col = 1;
  bool cursor_visible = false;
};

ScreenAside g_aside;

}  // namespace

void HandOverTerminal(bool blank_first) {
  Screen& screen = TheScreen();
  g_aside = {screen.Save(1, 1, screen.Rows(), kColumns), screen.CursorRow(), screen.CursorColumn(),
             screen.CursorVisible()};
  if (blank_first) {
    // Raw normal-colour cells: the colour translation table must not tint the blank screen.
    SavedArea blank = g_aside.cells;
    std::fill(blank.cells.begin(), blank.cells.end(), Cell{' ', kNormal});
    screen.Restore(blank);
    screen.SetCursor(1, 1, false);
    Refresh();
  }
  CurrentBackend().Suspend();
}

void TakeBackTerminal() {
  Screen& screen = TheScreen();
  screen.Restore(g_aside.cells);
  screen.SetCursor(g_aside.cursor_row, g_aside.cursor_col, g_aside.cursor_visible);
  CurrentBackend().Resume();
  Refresh();
}

}  // namespace rt::ui
