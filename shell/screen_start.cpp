// The choice between the terminal and the unattended screen.
#include "shell/screen_start.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "runtime/ui/session.h"

namespace kv {

bool TerminalAvailable() {
  if (isatty(STDIN_FILENO) == 0) return false;
  const char* term = std::getenv("TERM");
  if (term == nullptr || std::string_view(term).empty() || std::string_view(term) == "dumb") return false;
  const int tty = open("/dev/tty", O_RDWR | O_NOCTTY);
  if (tty < 0) return false;
  close(tty);
  return true;
}

bool StartScreen(bool batch) {
  if (TerminalAvailable()) {
    try {
      rt::ui::StartTerminal();
      return true;
    } catch (const std::runtime_error&) {
      // A terminal type ncurses does not know: treated as no terminal.
    }
  }
  if (!batch) return false;
  rt::ui::StartUnattended();
  return true;
}

}  // namespace kv
