// Smoke test of the terminal backend: the demo program runs in a private tmux server, keys are sent
// with send-keys and the pane is read back with capture-pane; and the glyphs of a plain locale.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "runtime/ui/plain_glyphs.h"

namespace {

// The demo program runs in a detached tmux session, and the tests compare what its pane shows and
// what it writes to a file. Shell carries the tmux calls and returns their standard output, or an
// empty string if the command cannot be started, so a failure surfaces in the comparison that
// follows. SetUp picks the names, Start launches the demo and TearDown kills the server. The demo
// runs asynchronously, so a test waits for an expected text before it sends the next keys or reads
// a result.
std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

bool HaveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

class UiTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    demo_ = std::string(KV_BINARY_DIR) + "/tools/uidemo";
    if (::access(demo_.c_str(), X_OK) != 0) GTEST_SKIP() << "the demo program is not built: " << demo_;
    // The process id and the test's name keep tests that run at the same time from sharing a
    // server or an output file.
    socket_ = "kvui" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    out_ = ::testing::TempDir() + "/" + socket_ + ".out";
    // Output left from an earlier run under the same name could satisfy WaitFor before the demo
    // has written anything.
    std::remove(out_.c_str());
  }
  void TearDown() override {
    // TearDown also runs after a skip in SetUp; the socket name is then still empty and there is
    // no server to stop.
    if (!socket_.empty()) Shell(Tmux("kill-server") + " 2>/dev/null");
    std::remove(out_.c_str());
  }

  // The separate socket keeps the user's own tmux server out of the test, and the empty
  // configuration file keeps personal settings out.
  std::string Tmux(const std::string& args) const { return "tmux -L " + socket_ + " -f /dev/null " + args; }

  void Start(int cols, int rows, const std::string& arg = "") {
    StartIn("env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=xterm-256color", cols, rows, arg);
  }
  void StartIn(const std::string& environment, int cols, int rows, const std::string& arg = "") {
    std::string command = environment + " " + demo_ + " " + arg + " > " + out_ + " 2>&1; sleep 60";
    Shell(Tmux("new-session -d -s t -x " + std::to_string(cols) + " -y " + std::to_string(rows) + " '" + command + "'"));
  }
  void Keys(const std::string& keys) { Shell(Tmux("send-keys -t t " + keys)); }
  std::string Pane() { return Shell(Tmux("capture-pane -p -t t")); }

  // Waits until the pane (or the output file) shows a text; false when it never does.
  bool WaitFor(const std::string& text, bool in_output = false) {
    // A hundred tries 50 ms apart give about five seconds, plus the time that the tmux calls take.
    for (int i = 0; i < 100; ++i) {
      std::string seen = in_output ? Output() : Pane();
      if (seen.find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // A file that does not exist yet reads as an empty string, so WaitFor can poll it from the
  // start.
  std::string Output() const {
    std::ifstream in(out_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string demo_, socket_, out_;
};

TEST_F(UiTerminal, FormTakesKeysShowsCp437GlyphsAndRestoresTheTerminal) {
  Start(80, 25);
  ASSERT_TRUE(WaitFor("Demo Form")) << Pane();
  EXPECT_NE(Pane().find("╔"), std::string::npos);  // code page 437 frames reach the terminal as Unicode
  EXPECT_EQ(Shell(Tmux("display -p -t t '#{alternate_on}'")), "1\n");
  Keys("hello");
  ASSERT_TRUE(WaitFor("HELLO")) << Pane();  // the entry is upper case
  Keys("M-c");                               // Alt+C: the check box's hot letter
  ASSERT_TRUE(WaitFor("[X] Checked")) << Pane();
  Keys("Enter");                             // the OK button's key
  ASSERT_TRUE(WaitFor("field=3", true)) << Pane();
  // Standard output and error share this file, so the exact comparison also shows that the demo
  // wrote nothing else to them.
  EXPECT_EQ(Output(), "field=3 key=257 name=HELLO checked=1\n");
  EXPECT_EQ(Shell(Tmux("display -p -t t '#{alternate_on}'")), "0\n");
}

// Each sequence is typed into the name field, then a letter: the letter must follow the last one at
// once, with nothing of the sequence between. A click reported as SGR then ticks the check box. Under
// "screen" the SGR form is not the one curses expects, under xterm it is.
TEST_F(UiTerminal, BrokenBytesAndUnknownSequencesLeaveTheNextKeyWorking) {
  const struct {
    const char* name;
    const char* hex;
  } sequences[] = {
      {"E4", "e4"}, {"FF", "ff"}, {"C3", "c3"}, {"E2 82", "e2 82"}, {"9B", "9b"},
      {"ESC [2J", "1b 5b 32 4a"}, {"SGR report of the right button", "1b 5b 3c 32 3b 35 3b 35 4d"},
  };
  for (const char* term : {"xterm-256color", "screen"}) {
    SCOPED_TRACE(term);
    StartIn(std::string("env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=") + term, 80, 25);
    ASSERT_TRUE(WaitFor("Demo Form")) << Pane();
    std::string typed;
    for (const auto& seq : sequences) {
      SCOPED_TRACE(seq.name);
      Keys(std::string("-H ") + seq.hex);
      const char letter = static_cast<char>('a' + typed.size());
      Keys(std::string(1, letter));
      typed += static_cast<char>(letter - 32);
      ASSERT_TRUE(WaitFor("Name:   " + typed + " ")) << Pane();
    }
    // The check box's row and column on the pane, 1-based as a mouse report gives them.
    const std::string pane = Pane();
    const size_t at = pane.find("[ ] Checked");
    ASSERT_NE(at, std::string::npos) << pane;
    const size_t line_start = pane.rfind('\n', at);
    const int row = 1 + static_cast<int>(std::count(pane.begin(), pane.begin() + static_cast<long>(at), '\n'));
    const int col = static_cast<int>(Pane().substr(line_start + 1, at - line_start - 1).size()) + 2;
    std::string report = "\033[<0;" + std::to_string(col) + ";" + std::to_string(row);
    std::string hex;
    for (char c : report + "M" + report + "m") {
      char byte[4];
      std::snprintf(byte, sizeof byte, "%02x ", static_cast<unsigned char>(c));
      hex += byte;
    }
    Keys("-H " + hex);
    ASSERT_TRUE(WaitFor("[X] Checked")) << Pane();
    Keys("Enter");
    ASSERT_TRUE(WaitFor("field=", true)) << Pane();
    EXPECT_EQ(Output(), "field=3 key=257 name=" + typed + " checked=1\n");
    Shell(Tmux("kill-server") + " 2>/dev/null");
    std::remove(out_.c_str());
  }
}

TEST_F(UiTerminal, PlainLocaleDrawsFramesWithTheLineDrawingSet) {
  StartIn("env -u LANG -u LC_ALL -u LC_CTYPE TERM=screen", 80, 25);
  ASSERT_TRUE(WaitFor("Demo Form")) << Pane();
  EXPECT_NE(Pane().find("lqqq"), std::string::npos) << Pane();  // capture-pane gives the set's letters
  Keys("Escape");
  ASSERT_TRUE(WaitFor("key=256", true)) << Pane();
}

TEST_F(UiTerminal, SmallTerminalGetsAMessageUntilItGrows) {
  Start(60, 20);
  ASSERT_TRUE(WaitFor("at least 80 columns by 25 rows")) << Pane();
  // Exactly 80 by 25 is the smallest size that has to be accepted.
  Shell(Tmux("resize-window -t t -x 80 -y 25"));
  ASSERT_TRUE(WaitFor("Demo Form")) << Pane();
  Keys("Escape");
  ASSERT_TRUE(WaitFor("key=256", true)) << Pane();
  EXPECT_EQ(Output(), "field=4 key=256 name= checked=0\n");
}

TEST_F(UiTerminal, CrashSignalRestoresTheTerminal) {
  Start(80, 25, "--crash");
  ASSERT_TRUE(WaitFor("Demo Form")) << Pane();
  Keys("x");
  // Leaving the alternate screen shows no particular text to wait for, so the flag itself is
  // polled; the check after the loop decides if time ran out.
  for (int i = 0; i < 100 && Shell(Tmux("display -p -t t '#{alternate_on}'")) != "0\n"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(Shell(Tmux("display -p -t t '#{alternate_on}'")), "0\n");
}

TEST_F(UiTerminal, FiftyLinesWhenTheTerminalHasThem) {
  Start(80, 50, "--50");
  ASSERT_TRUE(WaitFor("Rows: 50")) << Pane();
  Keys("Escape");
  ASSERT_TRUE(WaitFor("key=256", true));
}

struct PlainGlyphCase {
  uint8_t ch;
  const char* shown_as;
  char line_drawing;
  char ascii;
};

TEST(PlainGlyphs, LinesAndBlocksFromTheLineDrawingSetTheRestAsAscii) {
  const PlainGlyphCase cases[] = {
      {0xC9, "double corner", 'l', '+'}, {0xCD, "double line", 'q', '='}, {0xB3, "single line", 'x', '|'},
      {0xC5, "cross", 'n', '+'},         {0xDB, "full block", '0', '#'},  {0xDF, "upper half block", '0', '#'},
      {0xB1, "shade", 'a', '#'},         {0xF1, "plus-minus", 'g', '+'},  {0x1A, "right arrow", '+', '>'},
      {0x82, "e acute", 0, 'e'},         {0xE1, "sharp s", 0, 'B'},       {'A', "letter", 0, 'A'},
      {0x00, "nul", 0, ' '},             {0xFF, "no-break space", 0, ' '},
  };
  for (const PlainGlyphCase& c : cases) {
    const rt::ui::PlainGlyph glyph = rt::ui::PlainGlyphOf(c.ch);
    EXPECT_EQ(glyph.line_drawing, c.line_drawing) << c.shown_as;
    EXPECT_EQ(glyph.ascii, c.ascii) << c.shown_as;
  }
}

TEST(PlainGlyphs, EveryCharacterHasAPrintableStandInAndEveryBoxPieceALine) {
  for (int ch = 0; ch < 256; ++ch) {
    const rt::ui::PlainGlyph glyph = rt::ui::PlainGlyphOf(static_cast<uint8_t>(ch));
    EXPECT_TRUE(glyph.ascii >= 0x20 && glyph.ascii < 0x7F) << ch;
    if (ch >= 0xB0 && ch <= 0xDF) {
      EXPECT_NE(glyph.line_drawing, 0) << ch;  // frames and blocks
    }
  }
}

}  // namespace
