// The virtual terminal for tests: a script of keys and mouse events in, the screen as text out.
#pragma once

#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/ui/session.h"

namespace rt::ui {

// Thrown when the program waits for input and the script has no event left: the test fails at
// once (gtest reports the exception with the screen as it was) instead of hanging.
class ScriptExhausted : public std::runtime_error {
 public:
  explicit ScriptExhausted(const std::string& screen);
};

class VirtualTerminal : public Backend {
 public:
  explicit VirtualTerminal(int max_rows = 50) : max_rows_(max_rows) {}

  // The script, consumed in order.
  void Key(int code);
  void Keys(std::initializer_list<int> codes);
  void Type(std::string_view cp437);  // each character as its key code
  void Click(int row, int col);
  void DoubleClick(int row, int col);
  size_t Pending() const { return script_.size(); }

  // The screen as the program last presented it (what an operator would see). Once the script has
  // run out, it stays as it was at that wait (windows closed while the exception unwinds do not
  // change it) until the test adds events again.
  std::string Text() const;
  std::string Row(int row) const;  // UTF-8, all 80 columns
  // Rows first..last, trailing blanks removed: the golden dumps of the tests.
  std::string Dump(int first, int last) const;
  uint8_t CharAt(int row, int col) const;
  Attr AttrAt(int row, int col) const;

  const std::vector<std::pair<int, int>>& Beeps() const { return beeps_; }
  int Suspends() const { return suspends_; }
  int Resumes() const { return resumes_; }
  // The screen as it was presented when the terminal was last handed to a child.
  const Screen& ShownAtSuspend() const { return shown_at_suspend_; }

  int MaxRows() const override { return max_rows_; }
  void Present(const Screen& screen) override;
  InputEvent WaitEvent() override;
  std::optional<InputEvent> PollEvent() override;
  void Beep(int hz, int ms) override { beeps_.emplace_back(hz, ms); }
  void Suspend() override {
    ++suspends_;
    shown_at_suspend_ = shown_;
  }
  void Resume() override { ++resumes_; }

 private:
  // Adds an event to the script; the screen follows the program again.
  void Push(InputEvent event);

  int max_rows_;
  std::deque<InputEvent> script_;
  Screen shown_{25};
  std::vector<std::pair<int, int>> beeps_;
  Screen shown_at_suspend_{25};
  int suspends_ = 0;
  int resumes_ = 0;
  bool exhausted_ = false;
};

// Starts a session on a new virtual terminal for one test and ends it afterwards; also resets the
// layer's state (type-ahead, last key, colour table, look, 25 rows).
class VirtualSession {
 public:
  explicit VirtualSession(int max_rows = 50);
  ~VirtualSession();
  VirtualSession(const VirtualSession&) = delete;
  VirtualSession& operator=(const VirtualSession&) = delete;
  VirtualTerminal& terminal() { return *terminal_; }
  VirtualTerminal* operator->() { return terminal_; }

 private:
  VirtualTerminal* terminal_;
};

}  // namespace rt::ui
