// The terminal's bytes as keys: characters in the locale's encoding, broken sequences, Alt, escape
// sequences the program does not use, and mouse reports.
#include "runtime/ui/terminal_keys.h"

#include <gtest/gtest.h>

#include <clocale>
#include <deque>
#include <string>
#include <vector>

#include "runtime/ui/keys.h"

namespace {

namespace ui = rt::ui;

// Each test sets the character type of the locale it needs and puts back the one it found.
class TerminalKeysTest : public ::testing::Test {
 protected:
  // A null locale only asks for the current name. It is kept as a string of its own because a
  // later setlocale call may overwrite the text returned.
  void SetUp() override { saved_ = std::setlocale(LC_CTYPE, nullptr); }
  void TearDown() override { std::setlocale(LC_CTYPE, saved_.c_str()); }

  // The events that the bytes give, as one burst that has arrived in full; presses 10 ms apart.
  static std::vector<ui::InputEvent> Decode(const std::string& bytes) {
    std::deque<int> waiting;
    // The cast keeps bytes from 0x80 up positive. As a signed char, 0xFF would be -1, which next
    // uses to say that nothing is waiting.
    for (char c : bytes) waiting.push_back(static_cast<uint8_t>(c));
    const auto next = [&] {
      if (waiting.empty()) return -1;
      const int b = waiting.front();
      waiting.pop_front();
      return b;
    };
    // Lets the decoder return a byte it read too far. In "\xC3x" the x shows that the character is
    // broken, and it must still arrive as a key.
    const auto put_back = [&](int b) { waiting.push_front(b); };
    // One decoder serves the whole burst, because a double click is recognised only by remembering
    // the press before it.
    ui::detail::TerminalKeys keys;
    std::vector<ui::InputEvent> events;
    int64_t now = 0;
    while (!waiting.empty()) {
      const int first = next();
      // Bytes that are dropped give no event, so the result may be empty. The clock moves on at
      // each call, whether an event came of it or not.
      if (auto e = keys.Decode(first, next, put_back, now += 10)) events.push_back(*e);
    }
    return events;
  }

  // Writes each event as its key, with @row,column added when it has a row, so keyboard and mouse
  // events can be compared in one string.
  static std::string Shown(const std::vector<ui::InputEvent>& events) {
    std::string out;
    for (const ui::InputEvent& e : events) {
      out += std::to_string(e.key);
      if (e.row != 0) out += "@" + std::to_string(e.row) + "," + std::to_string(e.col);
      out += " ";
    }
    return out;
  }

  std::string saved_;
};

// The key for byte 0x18, placed after broken input to show that the decoder has recovered and
// swallowed nothing more.
const int kCtrlX = ui::CtrlKey('X');

struct Case {
  const char* name;
  std::string bytes;
  std::vector<int> keys;
};

void ExpectKeys(const Case& tc, const std::vector<ui::InputEvent>& events) {
  std::vector<int> keys;
  for (const ui::InputEvent& e : events) keys.push_back(e.key);
  EXPECT_EQ(keys, tc.keys) << tc.name;
}

TEST_F(TerminalKeysTest, BrokenCharactersAreDroppedAndTheNextKeyWorks) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  // A byte that cannot continue the character ends it: the bytes so far are dropped and that byte
  // is read afresh. Good characters come out as code page bytes, é as 0x82 and the line ─ as 0xC4.
  // Literals such as "\x9B" "2J" are split because a hex escape would otherwise take the 2 as
  // another digit.
  const Case cases[] = {
      {"a lead byte of three alone", "\xE4\x18", {kCtrlX}},
      {"a byte that is never UTF-8", "\xFF\x18", {kCtrlX}},
      {"a lead byte of two before a letter", "\xC3x", {'x'}},
      {"two of three bytes", "\xE2\x82\x18", {kCtrlX}},
      {"a continuation byte alone (the 8-bit CSI)", "\x9B" "2J\x18", {'2', 'J', kCtrlX}},
      {"a cut sequence at the end", "a\xE2\x82", {'a'}},
      {"a character of the code page", "\xC3\xA9\xE2\x94\x80", {0x82, 0xC4}},
      {"a character the code page lacks", "\xE2\x82\xAC" "b", {'b'}},
  };
  for (const Case& tc : cases) ExpectKeys(tc, Decode(tc.bytes));
}

TEST_F(TerminalKeysTest, InAPlainLocaleEveryByteLeavesTheNextKeyWorking) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  for (const char* bytes : {"\xE4\x18", "\xFF\x18", "\xC3\x18", "\xE2\x82\x18", "\x9B\x18"}) {
    const std::vector<ui::InputEvent> events = Decode(bytes);
    // Stops the test before back() is called on an empty vector. What the high bytes themselves
    // give is left open; only the last key is fixed.
    ASSERT_FALSE(events.empty()) << Shown(events);
    EXPECT_EQ(events.back().key, kCtrlX) << Shown(events);
  }
}

TEST_F(TerminalKeysTest, EscAltAndSequencesThatAreNoKey) {
  // Esc with a printable character right behind it means Alt, but "[" and "O" may also open a
  // sequence, so they count as Alt only when nothing follows. A complete sequence vanishes whole
  // and the "a" after it arrives; one broken off by a control byte loses its start, and the
  // control key still counts.
  const Case cases[] = {
      {"Esc alone", "\x1b", {ui::kEsc}},
      {"Esc twice", "\x1b\x1b", {ui::kEsc, ui::kEsc}},
      {"Alt+letter", "\x1bo\x1b" "3", {ui::AltKey('O'), ui::kAlt3}},
      {"Alt+O alone, the start of SS3", "\x1bO", {ui::AltKey('O')}},
      {"Alt+Enter", "\x1b\r", {ui::kCtrlEnter}},
      {"Esc before a control key", "\x1b\t", {ui::kEsc, ui::kTab}},
      {"erase display", "\x1b[2J" "a", {'a'}},
      {"a cursor report", "\x1b[12;40R" "a", {'a'}},
      {"a sequence with intermediates", "\x1b[?1;2$y" "a", {'a'}},
      {"an SS3 key curses did not know", "\x1bOX" "a", {'a'}},
      {"a sequence cut by a control key", "\x1b[12\x18", {kCtrlX}},
      {"Alt+[ alone", "\x1b[", {ui::AltKey('[')}},
      {"Enter, Ctrl+J, Backspace", "\r\n\x7f\x08", {ui::kEnter, ui::kCtrlEnter, ui::kBackspace, ui::kBackspace}},
  };
  for (const Case& tc : cases) ExpectKeys(tc, Decode(tc.bytes));
}

TEST_F(TerminalKeysTest, MouseReportsInSgrAndX10Form) {
  // SGR reports give button, column, row, so 59;23 is shown as @23,59, with M for a press and m
  // for a release. A second press on the same cell gives 4002, on another cell 4000 again. X10
  // adds 32 to each value, so column 59 is sent as byte 91, the character "[", which must be taken
  // as a coordinate; button byte 35 is a release.
  const struct {
    const char* name;
    std::string bytes;
    std::string events;
  } cases[] = {
      {"SGR press and release", "\x1b[<0;59;23M\x1b[<0;59;23m", "4000@23,59 "},
      {"SGR double click", "\x1b[<0;5;7M\x1b[<0;5;7m\x1b[<0;5;7M\x1b[<0;5;7m", "4000@7,5 4002@7,5 "},
      {"SGR presses in two places", "\x1b[<0;5;7M\x1b[<0;6;7M", "4000@7,5 4000@7,6 "},
      {"SGR press with a modifier", "\x1b[<16;5;7M", "4000@7,5 "},
      {"SGR right button, motion and wheel", "\x1b[<2;5;7M\x1b[<32;5;7M\x1b[<64;5;7M", ""},
      {"SGR damaged", "\x1b[<0;5M\x1b[<;5;7M\x1b[<0;5;7;8M" "a", "97 "},
      {"X10 press and release", std::string("\x1b[M") + char(32) + char(32 + 59) + char(32 + 23) + "\x1b[M" + char(35) +
                                    char(32 + 59) + char(32 + 23),
       "4000@23,59 "},
  };
  for (const auto& tc : cases) EXPECT_EQ(Shown(Decode(tc.bytes)), tc.events) << tc.name;
}

}  // namespace
