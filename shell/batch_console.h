// The console lines that frame an unattended run: "Kestrova begin:" and "Kestrova end:" with the time.
#pragma once

#include <string>
#include <string_view>

#include "runtime/dates.h"

namespace kv {

// " 9:05" or "13:07": the hour without a leading zero, right-aligned in 5 characters.
std::string ConsoleTime(const rt::ClockTime& time);
// Writes text + the time of day + CR LF to standard output, at once. While the windows are shown on
// the terminal that standard output writes to, the line would vanish with the program's screen:
// it is held until WriteHeldConsoleLines.
void WriteConsoleLine(std::string_view text);
// Writes the held lines; the entry point calls it once the terminal is restored.
void WriteHeldConsoleLines();

}  // namespace kv
