// The document viewer on the virtual screen: loading, the line-length check, 25/50 lines and printing.
#include "shell/document_viewer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "runtime/ui/input.h"
#include "runtime/ui/keys.h"
#include "runtime/ui/screen.h"
#include "runtime/ui/virtual_terminal.h"
#include "tests/shell/e2e_support.h"
#include "tests/support/screen_helper.h"
#include "tests/support/settings_helper.h"
#include "tests/support/shell_fixture.h"

namespace {

namespace ui = rt::ui;

// Runs the viewer against a document written to drive C:, on a virtual terminal whose keys are
// queued before the viewer starts. Most tests go through the fixture's helper, which gives the
// screen as it stood when the viewer had used up its keys and waited. Where Exit is among the keys
// the viewer can also be called directly, and the test then looks at what it left behind: keys
// still pending, the number of text rows and the text that was on the screen before.
const int kAltM = ui::AltKey('M');
const int kAltP = ui::AltKey('P');
const int kAltX = ui::AltKey('X');

// "Line 001" to "Line <count>", CR LF each.
std::string NumberedLines(int count) {
  std::string text;
  for (int n = 1; n <= count; ++n) {
    const std::string number = std::to_string(n);
    text += "Line " + std::string(3 - number.size(), '0') + number + "\r\n";
  }
  return text;
}

class DocumentViewerTest : public kvtest::ShellTest {
 protected:
  void WriteDocument(const std::string& text) { MakeFile("C:/KESTROVA.DOC", text); }

  // The keys are queued before the viewer is called, so they are already there while it loads the
  // document. Every call runs the viewer from its start; a second call does not go on from the
  // screen of the first.
  kvtest::WaitingScreen Viewing(ui::VirtualSession& session, std::initializer_list<int> keys) {
    for (int key : keys) session->Key(key);
    return kvtest::ScreenWhenWaiting(kv::ViewDocumentation);
  }
};

TEST_F(DocumentViewerTest, ShowsWhatTheDocumentHolds) {
  // 5 + 240 + 5 = 250 characters, the longest line that the viewer accepts; the test with 300
  // shows the refusal.
  const std::string line250 = "Begin" + std::string(240, '-') + "End..";
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> shown;
    std::vector<std::string> not_shown;
  } cases[] = {
      {"an empty document", "", {"Viewing: KESTROVA.DOC", "Kestrova"}, {"Reading File"}},
      {"lines of 250 characters", line250 + "\r\n" + line250 + "\r\n", {"Begin-----", "Viewing: KESTROVA.DOC"}, {}},
      {"a first page and more", NumberedLines(40), {"Line 001", "Line 018"}, {"Line 019"}},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    // Each case replaces the document of the case before and gets a new session, so no screen text
    // carries over.
    WriteDocument(tc.text);
    ui::VirtualSession session;
    const kvtest::WaitingScreen screen = Viewing(session, {});
    for (const std::string& text : tc.shown) EXPECT_TRUE(screen.Shows(text)) << text << "\n" << screen.text;
    for (const std::string& text : tc.not_shown) EXPECT_FALSE(screen.Shows(text)) << text << "\n" << screen.text;
  }
}

// Remembers the status line (row 24) of every screen presented, also while nothing waits for input.
class StatusRecorder : public ui::VirtualTerminal {
 public:
  void Present(const ui::Screen& screen) override {
    // The base class goes first so that the terminal still keeps the screen as usual; the
    // recording is only added to it.
    ui::VirtualTerminal::Present(screen);
    statuses.push_back(screen.Text(24, 24));
  }
  // Compares whole lines, not parts of them: a status with one dot is not found in a status with
  // two. The "\n" is added because the text of a single row ends with a line break.
  bool Showed(const std::string& line) const {
    return std::find(statuses.begin(), statuses.end(), line + "\n") != statuses.end();
  }
  // One entry for each screen presented, in order, repeats included.
  std::vector<std::string> statuses;
};

TEST_F(DocumentViewerTest, LoadingShowsADotPerHundredBytes) {
  // After a first line of 99 bytes every line starts at a multiple of 100: 60 dots' worth.
  std::string text = std::string(97, 'a') + "\r\n";
  // Counted from 1, these lines start at bytes 100, 200 and so on to 6000. Sixty of them go past
  // the 50th dot, so the row of dots is seen both full and started again.
  for (int n = 0; n < 60; ++n) text += std::string(98, 'b') + "\r\n";
  WriteDocument(text);
  auto terminal = std::make_unique<StatusRecorder>();
  // The pointer is moved into the session below, which leaves this reference as the test's only
  // way to the recorder. It is valid until the session ends, so every check stands before that
  // call.
  StatusRecorder& recorder = *terminal;
  ui::StartSession(std::move(terminal));
  // Queued first because the viewer is called directly and would otherwise wait for a key. Loading
  // leaves Exit in the queue, so the whole document is still read.
  recorder.Key(kAltX);
  kv::ViewDocumentation();

  std::string dots;
  // The bullet takes several bytes in a narrow string, so it is appended 49 times rather than
  // given as a fill character.
  for (int n = 0; n < 49; ++n) dots += "\u2022";
  EXPECT_TRUE(recorder.Showed(" Reading File: \u2022"));
  EXPECT_TRUE(recorder.Showed(" Reading File: " + dots));
  EXPECT_FALSE(recorder.Showed(" Reading File: " + dots + "\u2022"));  // the 50th starts again
  EXPECT_TRUE(recorder.Showed(" Reading File:"));
  EXPECT_TRUE(recorder.Showed("Viewing: KESTROVA.DOC"));
  ui::EndSession();  // the recorder goes with the session
}

TEST_F(DocumentViewerTest, ALargeDocumentIsLoadedAfterAWarning) {
  std::string text;
  for (int n = 0; n < 1600; ++n) text += std::string(98, 'L') + "\r\n";  // 160,000 bytes
  WriteDocument(text);
  ui::VirtualSession session;
  const kvtest::WaitingScreen warning = Viewing(session, {});
  EXPECT_TRUE(warning.Shows("This is a large file and may take a while")) << warning.text;

  // Starts the viewer again, this time with the Enter that answers the warning already waiting;
  // the document must then open as a small one does.
  const kvtest::WaitingScreen viewing = Viewing(session, {ui::kEnter});
  EXPECT_TRUE(viewing.Shows("Viewing: KESTROVA.DOC")) << viewing.text;
}

TEST_F(DocumentViewerTest, ALineOver250CharactersEndsTheViewerUnseen) {
  // The line that is too long stands in the middle, with an acceptable one before it and after it,
  // so the check covers more than the first line.
  WriteDocument("A first line\r\n" + std::string(300, 'x') + "\r\nA third line\r\n");
  ui::VirtualSession session;
  const kvtest::WaitingScreen box = Viewing(session, {});
  EXPECT_TRUE(box.Shows("The line length is greater than 250.")) << box.text;
  EXPECT_TRUE(box.Shows("The selected file is not an ASCII file.")) << box.text;
  EXPECT_FALSE(box.Shows("A third line")) << box.text;

  session->Key(ui::kEnter);  // the box's OK; nothing more is waited for
  kv::ViewDocumentation();
  // Nothing pending means that the box took the Enter.
  EXPECT_EQ(session->Pending(), 0u);
}

TEST_F(DocumentViewerTest, EscWhileLoadingKeepsWhatWasLoaded) {
  WriteDocument(NumberedLines(100));
  ui::VirtualSession session;
  // The Esc waits before the first line is read: loading stops right after it.
  const kvtest::WaitingScreen screen = Viewing(session, {ui::kEsc});
  EXPECT_TRUE(screen.Shows("Line 001")) << screen.text;
  EXPECT_FALSE(screen.Shows("Line 002")) << screen.text;
  EXPECT_TRUE(screen.Shows("Viewing: KESTROVA.DOC")) << screen.text;
}

TEST_F(DocumentViewerTest, KeysTypedWhileLoadingScrollOrWaitForTheViewer) {
  WriteDocument(NumberedLines(100));
  ui::VirtualSession session;
  // The moves scroll what is loaded; Exit is not taken by the loading and ends the viewer after it.
  session->Keys({ui::kPgDn, ui::kPgDn, kAltX});
  kv::ViewDocumentation();
  // All three keys were used: none of them was dropped into the queue's remainder when loading
  // gave way to the viewer.
  EXPECT_EQ(session->Pending(), 0u);
}

TEST_F(DocumentViewerTest, ModeSwitchesTo50LinesAndExitRestores25) {
  WriteDocument(NumberedLines(60));
  ui::VirtualSession session(50);
  // Stands for the screen of whoever opened the viewer; it has to be back on row 3 afterwards.
  ui::WriteAt(3, 3, "UNDER THE VIEWER");

  // The viewer has ended by the time the waiting screen is looked at: the rows come from it.
  const kvtest::WaitingScreen tall = Viewing(session, {kAltM});
  EXPECT_TRUE(tall.Shows("Line 043")) << tall.text;  // the list grew by the 25 rows
  EXPECT_FALSE(tall.Shows("Line 044")) << tall.text;
  EXPECT_NE(tall.Row(50).find("Exit"), std::string::npos) << tall.text;
  // The status line and the menu keep to the last two rows: 24 and 25 become 49 and 50.
  EXPECT_NE(tall.Row(49).find("Viewing: KESTROVA.DOC"), std::string::npos) << tall.text;

  session->Keys({kAltM, kAltX});
  kv::ViewDocumentation();
  EXPECT_EQ(ui::TextRows(), 25);
  EXPECT_NE(session->Row(3).find("UNDER THE VIEWER"), std::string::npos) << session->Text();
}

TEST_F(DocumentViewerTest, LeavingIn50LinesRestoresTheScreenItFound) {
  WriteDocument(NumberedLines(5));
  ui::VirtualSession session(50);
  ui::WriteAt(3, 3, "UNDER THE VIEWER");
  // The same way out as above, but with five lines, far less than a page, and with no earlier run
  // of the viewer in this session.
  session->Keys({kAltM, kAltX});
  kv::ViewDocumentation();
  EXPECT_EQ(ui::TextRows(), 25);
  EXPECT_NE(session->Row(3).find("UNDER THE VIEWER"), std::string::npos) << session->Text();
}

TEST_F(DocumentViewerTest, ModeKeeps25LinesWhereItCannotSwitch) {
  WriteDocument(NumberedLines(5));
  const struct {
    const char* name;
    int terminal_rows;
    // The graphic case has 50 terminal rows, so it is the look and not the lack of rows that keeps
    // 25 lines there.
    bool graphic;
    const char* status;
  } cases[] = {
      {"a terminal of 25 rows", 25, false, "too few rows for 50 lines"},
      {"the graphic look", 50, true, "Viewing: KESTROVA.DOC"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    ui::VirtualSession session(tc.terminal_rows);
    ui::SetGraphicLook(tc.graphic);
    const kvtest::WaitingScreen screen = Viewing(session, {kAltM});
    EXPECT_TRUE(screen.Shows(tc.status)) << screen.text;
    // The menu is still on row 25, so the layout did not grow.
    EXPECT_NE(screen.Row(25).find("Exit"), std::string::npos) << screen.text;
  }
}

TEST_F(DocumentViewerTest, PrintsToTheChosenDevice) {
  // The second line is longer than the 80 columns printed: the expected output holds 80 of its 90
  // characters, the rest cut off and not wrapped, and a form feed ends the job.
  WriteDocument("First line\r\n" + std::string(90, 'w') + "\r\n");
  const std::string printed = Host("D:/PRINTED.TXT");
  // LPT1 goes to a host file, LPT3 to the command "false", which always fails, and LPT2 is left
  // without a setting.
  kvtest::UseSettings({"LPT1=" + printed, "LPT3=|false"});
  const struct {
    const char* name;
    std::vector<int> keys;
    const char* box;        // the message shown, "" none: the viewer ends by Exit
    std::string file;       // what LPT1's file holds afterwards
  } cases[] = {
      // Down chooses LPT1, the next Down LPT2; Enter ends the choice and prints at once.
      {"LPT1 a host file", {kAltP, ui::kDown, ui::kEnter, kAltX}, "",
       "First line\r\n" + std::string(80, 'w') + "\r\n\f"},
      {"LPT2 without a setting", {kAltP, ui::kDown, ui::kDown, ui::kEnter}, "LPT2 is not ready.", ""},
      {"LPT3 a command that ends non-zero", {kAltP, ui::kDown, ui::kDown, ui::kDown, ui::kEnter}, "LPT3 is not ready.",
       ""},
      // Esc ends the choice on Exit without printing; Exit then ends the viewer.
      {"Esc in the device choice", {kAltP, ui::kDown, ui::kEsc, ui::kEnter}, "", ""},
      {"Exit during the device choice", {kAltP, ui::kDown, kAltX}, "", ""},
      {"Esc once the choice is over ends the viewer", {kAltP, ui::kEsc, ui::kEsc}, "", ""},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    // The first case fills this file. Without the removal the cases that expect no output would
    // read what it printed.
    std::filesystem::remove(printed);
    ui::VirtualSession session;
    for (int key : tc.keys) session->Key(key);
    const kvtest::WaitingScreen screen = kvtest::ScreenWhenWaiting(kv::ViewDocumentation);
    if (*tc.box) {
      EXPECT_TRUE(screen.Shows(tc.box)) << screen.text;
      EXPECT_TRUE(screen.Shows("Be sure the Printer is online and attached to")) << screen.text;
    } else {
      // An empty capture means that the viewer ended by itself and never waited for a key beyond
      // those queued.
      EXPECT_TRUE(screen.text.empty()) << screen.text;
    }
    EXPECT_EQ(kvtest::ReadHostFile(printed), tc.file);
  }
}

TEST_F(DocumentViewerTest, PrintAsksForTheDeviceAgainEachTime) {
  WriteDocument("Only line\r\n");
  const std::string printed = Host("D:/PRINTED.TXT");
  kvtest::UseSettings({"LPT1=" + printed});
  ui::VirtualSession session;
  // The last key is the second Alt+P, with no device chosen after it, so the viewer is caught
  // waiting and the file must hold the one copy printed before.
  const kvtest::WaitingScreen screen = Viewing(session, {kAltP, ui::kDown, ui::kEnter, kAltP});
  EXPECT_EQ(kvtest::ReadHostFile(printed), "Only line\r\n\f");
  EXPECT_TRUE(screen.Shows("Viewing: KESTROVA.DOC")) << screen.text;
}

TEST_F(DocumentViewerTest, AReadOnlyDocumentIsShown) {
  WriteDocument("Read-only manual\r\n");
  // Write permission is taken away only after the document is written. A viewer that opened it for
  // writing too would be refused under an ordinary account.
  ASSERT_EQ(chmod(Host("C:/KESTROVA.DOC").c_str(), 0444), 0);
  ui::VirtualSession session;
  const kvtest::WaitingScreen screen = Viewing(session, {});
  EXPECT_TRUE(screen.Shows("Read-only manual")) << screen.text;
}

TEST_F(DocumentViewerTest, AMissingDocumentIsReported) {
  ui::VirtualSession session;
  const kvtest::WaitingScreen screen = Viewing(session, {});
  EXPECT_TRUE(screen.Shows("Cannot Locate Selected File")) << screen.text;
}

}  // namespace
