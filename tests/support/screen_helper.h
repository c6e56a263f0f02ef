// Test helper: what the virtual screen shows while the program waits for a key that the script lacks.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/ui/screen.h"
#include "runtime/ui/virtual_terminal.h"

namespace kvtest {

struct WaitingScreen {
  std::string text;  // UTF-8 lines; empty when the program did not wait
  // Row n (1-based) in code page 437, one byte per column, padded to 80 columns.
  std::string Row(int n) const {
    std::istringstream lines(text);
    std::string line;
    for (int i = 0; i < n && std::getline(lines, line);) {
      if (++i < n) line.clear();
    }
    std::string cp437 = rt::ui::Utf8ToCp437(line);
    cp437.resize(rt::ui::kColumns, ' ');
    return cp437;
  }
  bool Shows(const std::string& utf8) const { return text.find(utf8) != std::string::npos; }
};

// Runs body until it waits for input that the script does not have; the screen at that moment.
inline WaitingScreen ScreenWhenWaiting(const std::function<void()>& body) {
  try {
    body();
  } catch (const rt::ui::ScriptExhausted& waiting) {
    const std::string what = waiting.what();
    return {what.substr(what.find('\n') + 1)};
  }
  return {};
}

}  // namespace kvtest
