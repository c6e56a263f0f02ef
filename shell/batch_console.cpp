// The console lines of an unattended run.
#include "shell/batch_console.h"

#include <cstdio>

#include "runtime/strings.h"

namespace kv {

std::string ConsoleTime(const rt::ClockTime& time) {
  return rt::FormatNumber(time.hour, 2) + ":" + rt::FormatNumber(time.minute, 2, false, true);
}

void WriteConsoleLine(std::string_view text) {
  const std::string line = std::string(text) + ConsoleTime(rt::Now()) + "\r\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

}  // namespace kv
