// The window layer's session: which backend shows the screen and delivers keys and mouse events.
#pragma once

#include <memory>
#include <optional>

#include "runtime/ui/screen.h"

namespace rt::ui {

// One key or mouse event; row and column (1-based screen position) only for mouse events.
struct InputEvent {
  int key = 0;
  int row = 0;
  int col = 0;
};

// A backend shows the screen model and delivers input. Three exist: the ncursesw terminal, the
// virtual terminal of the tests (runtime/ui/virtual_terminal.h) and the unattended one.
class Backend {
 public:
  virtual ~Backend() = default;
  // Rows the terminal has room for (50-line mode needs 50).
  virtual int MaxRows() const = 0;
  // Shows the screen (only what changed reaches the terminal).
  virtual void Present(const Screen& screen) = 0;
  // The next event; blocks until there is one.
  virtual InputEvent WaitEvent() = 0;
  // The next event when one is waiting, else nothing.
  virtual std::optional<InputEvent> PollEvent() = 0;
  virtual void Beep(int hz, int ms) = 0;
  // Hands the terminal to a child program and takes it back.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // False for the unattended backend: no operator will answer.
  virtual bool Attended() const { return true; }
};

// Starts the terminal backend on the controlling terminal (ncursesw). The terminal is restored by
// EndSession, at exit and on crash signals. Throws std::runtime_error when there is no terminal.
// A terminal smaller than 80 by 25 shows a message until it is made large enough.
void StartTerminal();
// Starts the unattended mode ("/BATCH" without a terminal): windows draw off-screen, modal boxes
// write their text to standard error and take their first button, a wait for a key gets Esc.
void StartUnattended();
// Installs any backend (the tests' virtual terminal); the session owns it. An attended backend is
// also connected to the child programs (rt::SetTerminalHandover): a run in screen mode 1 or 2 gets
// the terminal (mode 2 on a blanked screen) and every window is shown again afterwards.
void StartSession(std::unique_ptr<Backend> backend);
// Restores the terminal and disconnects the child programs from it; windows still open are
// forgotten. Safe to call twice.
void EndSession();

// True when no operator is there: the unattended mode, or no session was started at all (the
// layer then starts the unattended mode by itself on first use).
bool Unattended();

// The session's backend (starting the unattended mode when none was started).
Backend& CurrentBackend();

// Shows the screen model on the terminal now (waits for input do it by themselves).
void Refresh();

}  // namespace rt::ui
