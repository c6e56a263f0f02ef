// The console lines of an unattended run.
#include "shell/batch_console.h"

#include <unistd.h>

#include <cstdio>

#include "runtime/strings.h"
#include "runtime/ui/session.h"

namespace kv {
namespace {

// A function-local static is built on first use, so the text is ready whichever caller comes
// first.
std::string& HeldLines() {
  static std::string held;
  return held;
}

void WriteToStandardOutput(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

std::string ConsoleTime(const rt::ClockTime& time) {
  return rt::FormatNumber(time.hour, 2) + ":" + rt::FormatNumber(time.minute, 2, false, true);
}

void WriteConsoleLine(std::string_view text) {
  const std::string line = std::string(text) + ConsoleTime(rt::Now()) + "\r\n";
  // Both conditions must hold for a line to be kept back: with standard output redirected to a
  // file, isatty gives 0 and the line is written at once even while windows are shown.
  if (!rt::ui::Unattended() && isatty(STDOUT_FILENO) != 0) {
    HeldLines() += line;
    return;
  }
  WriteToStandardOutput(line);
}

void WriteHeldConsoleLines() {
  if (HeldLines().empty()) return;
  WriteToStandardOutput(HeldLines());
  // Emptied after writing, so a second call prints nothing twice.
  HeldLines().clear();
}

}  // namespace kv
