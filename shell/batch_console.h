// The console lines that frame an unattended run: "Kestrova begin:" and "Kestrova end:" with the time.
#pragma once

#include <string>
#include <string_view>

#include "runtime/dates.h"

namespace kv {

// " 9:05" or "13:07": the hour without a leading zero, right-aligned in 5 characters.
std::string ConsoleTime(const rt::ClockTime& time);
// Writes text + the time of day + CR LF to standard output, at once.
void WriteConsoleLine(std::string_view text);

}  // namespace kv
