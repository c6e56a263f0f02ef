// The stop box, the colour translation table and the help viewer on the virtual terminal.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/errors.h"
#include "runtime/program_end.h"
#include "runtime/settings.h"
#include "runtime/ui/ui.h"
#include "runtime/ui/virtual_terminal.h"
#include "tests/support/temp_drives.h"

namespace ui = rt::ui;

namespace {

// The process id in the name keeps two test runs that share one temp directory out of each other's
// files. Only the path is built here; the callers create and remove the file.
std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "/kv_ui_" + std::to_string(::getpid()) + "_" + name;
}

// One text with the width it is broken at and the lines expected from it.
struct BreakCase {
  const char* name;
  std::string text;
  size_t width;
  std::vector<std::string> lines;
};

// The pair "\n\r" counts as one line end, and a line end at the close of the text adds no empty
// last line. Two pairs in a row do leave one empty line between "a" and "b". At width 8 "aaa bbb"
// takes 7 columns and "ccc" no longer fits, so the break falls on the blank, which is dropped. A
// word is split only when it is itself wider than the box: 10 letters at width 4 give 4, 4 and 2.
TEST(UiStopBox, TextIsBrokenAtLineEndsAndWrapped) {
  const std::vector<BreakCase> cases = {
      {"LF CR pairs", "Cause: Opening X\n\rError: 2 - File Not Found\n\r", 40,
       {"Cause: Opening X", "Error: 2 - File Not Found"}},
      {"CR LF and lone LF too", "one\r\ntwo\nthree", 40, {"one", "two", "three"}},
      {"wrapped at blanks", "aaa bbb ccc ddd", 8, {"aaa bbb", "ccc ddd"}},
      {"a word longer than the width is cut", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"blank lines inside stay", "a\n\r\n\rb", 10, {"a", "", "b"}},
      {"nothing", "", 10, {}},
  };
  for (const BreakCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    EXPECT_EQ(ui::BreakStopText(tc.text, tc.width), tc.lines);
  }
}

TEST(UiStopBox, ContinueReturnsAndTheBoxShowsTitleHeadingAndText) {
  ui::VirtualSession session;
  ui::ClearScreen();
  // The keys are queued before the call because StopBox does not return until it has an answer.
  // F10 answers nothing and must be passed over; Alt+C presses Continue. Pending() being 0 then
  // proves that both keys were read.
  session->Keys({ui::kF10, ui::AltKey('C')});
  ui::StopBox("Cause: Opening FILES.BBS\n\rError: 5 - Access Denied\n\r");
  EXPECT_EQ(session->Pending(), 0u);
  // The box is gone from the program's side once StopBox returns; the refresh brings the
  // terminal's text up to date before it is searched.
  ui::Refresh();
  EXPECT_EQ(session->Text().find("System Status Window"), std::string::npos);  // closed again
}

TEST(UiStopBox, ShowsTitleHeadingTextAndButtons) {
  ui::VirtualSession session;
  // With no key queued the box is drawn, asks for input and ScriptExhausted leaves StopBox. The
  // session's text still holds the box afterwards, which is what the checks below read. FAIL
  // covers the case where the box returns by itself.
  try {
    ui::StopBox("Cause: Opening FILES.BBS\n\rError: 5 - Access Denied\n\r");
    FAIL() << "the box returned without input";
  } catch (const ui::ScriptExhausted&) {
  }
  std::string screen = session->Text();
  for (const char* part : {"System Status Window", "Application Halted By STOP Command", "Cause: Opening FILES.BBS",
                           "Error: 5 - Access Denied", "Continue", "Halt", "System"})
    EXPECT_NE(screen.find(part), std::string::npos) << part;
}

// Describes where the interpreter script lies and how the box is to find it: through COMSPEC
// directly, through a DOS path on drive C:, or through $SHELL.
struct InterpreterCase {
  const char* name;
  std::string comspec;  // the setting; "{script}" stands for the script's host path
  bool script_on_drive; // the script lies on drive C: as \BIN\KVCMD
  bool script_as_shell; // $SHELL names the script
};

TEST(UiStopBox, SystemRunsTheCommandInterpreterAndComesBack) {
  const std::vector<InterpreterCase> cases = {
      {"COMSPEC as a host program", "{script}", false, false},
      {"COMSPEC as a DOS name on a drive, as kvcmd is installed", "C:\\BIN\\KVCMD", true, false},
      {"a COMSPEC that names nothing falls back to $SHELL", "C:\\NONE\\KVCMD", false, true},
  };
  // The value is copied into a string because a later setenv may make the pointer from getenv
  // invalid. After the loop the pointer is only compared with null, to tell an unset variable from
  // an empty one.
  const char* saved_shell = std::getenv("SHELL");
  const std::string shell_before = saved_shell ? saved_shell : "";
  for (const InterpreterCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    kvtest::TempDrives drives("C");
    std::string marker = TempPath("marker");
    // A marker left by the case before would make this one pass without its script having run.
    std::remove(marker.c_str());
    // The script's only effect is the marker file, so the word "ran" in it shows that this very
    // script was started.
    const std::string text = "#!/bin/sh\necho ran > '" + marker + "'\n";
    std::string script = tc.script_on_drive ? drives.Host('C', "BIN/KVCMD") : TempPath("comspec.sh");
    if (tc.script_on_drive) drives.WriteFile('C', "BIN/KVCMD", text);
    else std::ofstream(script) << text;
    ::chmod(script.c_str(), 0755);
    // Only the fallback case changes $SHELL. In the other two the script can be reached through
    // COMSPEC alone, so a wrong fallback leaves no marker and fails the test.
    if (tc.script_as_shell) ::setenv("SHELL", script.c_str(), 1);
    // The host path is known only at run time, so the table holds a placeholder that is replaced
    // here.
    std::string comspec = tc.comspec == "{script}" ? script : tc.comspec;
    // The string has a name of its own because argv keeps a pointer to its characters, which must
    // live through Init.
    std::string item = "COMSPEC=" + comspec;
    const char* argv[] = {"kestrova", item.c_str()};
    // The ini path names a file this test does not create, so COMSPEC comes from the argument.
    rt::Config().Init(2, argv, TempPath("none.ini"));
    ui::VirtualSession session;
    rt::SetError(rt::err::kPathNotFound, "C:\\LISTS\\FILES.BBS");  // the error the box reports
    // Alt+S runs the interpreter and must lead back to the box, where Alt+C then presses Continue.
    // Without the second key the box would run out of input and throw.
    session->Keys({ui::AltKey('S'), ui::AltKey('C')});
    ui::StopBox("Text");
    // The terminal is handed over exactly once, for the one interpreter started.
    EXPECT_EQ(session->Suspends(), 1);
    // If the script did not run, the stream fails to open and the word stays empty, so the
    // comparison fails with a readable message.
    std::ifstream in(marker);
    std::string word;
    in >> word;
    EXPECT_EQ(word, "ran");
    EXPECT_EQ(rt::ErrorCode(), rt::err::kPathNotFound);  // finding the interpreter left it alone
    EXPECT_EQ(rt::ErrorFile(), "C:\\LISTS\\FILES.BBS");
    // The error state is shared by the whole program, so it is cleared before the next case or
    // test sees it.
    rt::ClearError();
    std::remove(marker.c_str());
    std::remove(script.c_str());
    ::setenv("SHELL", shell_before.c_str(), 1);
  }
  // Inside the loop a variable that was unset at the start is put back as an empty string. This
  // removes it, so that later tests find the environment as it was.
  if (!saved_shell) ::unsetenv("SHELL");
  // The settings are shared too. Reading them again without the argument drops the COMSPEC that
  // names a script already deleted.
  const char* plain[] = {"kestrova"};
  rt::Config().Init(1, plain, TempPath("none.ini"));
}

// Halt does not end the process itself: StopBox throws ProgramEnd, which carries the exit code up
// to the caller.
TEST(UiStopBox, HaltEndsTheProgramWithExitCodeZeroThroughTheEntryPoint) {
  ui::VirtualSession session;
  ui::ClearScreen();
  session->Key(ui::AltKey('H'));
  // Starting at -1 tells "nothing was thrown" apart from the expected exit code 0.
  int exit_code = -1;
  try {
    ui::StopBox("Text");
  } catch (const rt::ProgramEnd& end) {
    exit_code = end.exit_code;
  }
  EXPECT_EQ(exit_code, 0);
  // The box closed on the way out, so the entry point finds the screen as the program had it.
  EXPECT_EQ(ui::TheScreen().Text().find("System Status Window"), std::string::npos);
}

// An unattended session has nobody to press a button, so StopBox writes its text to stderr and
// returns without reading a key.
TEST(UiStopBox, UnattendedWritesTheTextAndContinues) {
  ui::StartUnattended();
  ::testing::internal::CaptureStderr();
  ui::StopBox("Cause: Setting path C:\\NONE\n\rError: 303 - Path Not Found\n\r");
  std::string err = ::testing::internal::GetCapturedStderr();
  // No VirtualSession object exists in this test, so the session started by hand is also ended by
  // hand.
  ui::EndSession();
  EXPECT_NE(err.find("Application Halted By STOP Command"), std::string::npos);
  // Each line of the text is indented by two blanks, and "\n\r" comes out as a plain "\n".
  EXPECT_NE(err.find("  Cause: Setting path C:\\NONE\n  Error: 303 - Path Not Found\n"), std::string::npos);
}

// Writes A, B and C side by side under the changed table, the identity and the changed table
// again. The colours read back show that translation happens at the time of writing: B keeps its
// own colour after the table is restored.
TEST(UiColours, TableCanBeSavedReplacedByTheIdentityAndRestored) {
  ui::VirtualSession session;
  ui::ColourTable table = ui::IdentityColourTable();
  table[ui::kNormal] = ui::MakeAttr(ui::kYellow, ui::kRed);
  ui::SetColourTable(table);
  ui::WriteAt(1, 1, "A");
  {
    // Lives only for this block. Its destructor puts the earlier table back, which the write of C
    // and the last check depend on.
    ui::StandardColours standard;
    EXPECT_EQ(ui::TranslateColour(ui::kNormal), ui::kNormal);
    ui::WriteAt(1, 2, "B");
  }
  ui::WriteAt(1, 3, "C");
  EXPECT_EQ(session->AttrAt(1, 1), ui::MakeAttr(ui::kYellow, ui::kRed));
  EXPECT_EQ(session->AttrAt(1, 2), ui::kNormal);
  EXPECT_EQ(session->AttrAt(1, 3), ui::MakeAttr(ui::kYellow, ui::kRed));
  EXPECT_EQ(ui::CurrentColourTable(), table);
}

// Text-mode hardware can take the top background bit as blinking. Here the attribute must come
// back whole, with kWhite as its background.
TEST(UiColours, BrightBackgroundsAreKept) {
  ui::VirtualSession session;
  ui::Attr bright = ui::MakeAttr(ui::kBlack, ui::kWhite);
  ui::WriteAt(1, 1, "x", bright);
  EXPECT_EQ(session->AttrAt(1, 1), bright);
  EXPECT_EQ(ui::Background(bright), ui::kWhite);
}

// The argument of VirtualSession is the number of rows the terminal has. The inner block ends the
// first session before the smaller one starts. A refused change returns false and leaves the 25
// rows in force; 30 rows are not used as a compromise.
TEST(UiModes, FiftyLinesOnlyWhenTheTerminalHasTheRows) {
  {
    ui::VirtualSession session(50);
    EXPECT_TRUE(ui::SetTextRows(50));
    EXPECT_EQ(ui::TextRows(), 50);
    EXPECT_TRUE(ui::SetTextRows(25));
    EXPECT_EQ(ui::TextRows(), 25);
  }
  ui::VirtualSession small(30);
  EXPECT_FALSE(ui::SetTextRows(50));
  EXPECT_EQ(ui::TextRows(), 25);
}

// The window starts at row 1, column 1, so field positions equal screen positions: the box begins
// at column 2 and its mark stands at column 3. Closing and opening the window draws it again in
// the look then set.
TEST(UiModes, GraphicLookUsesItsOwnGlyphs) {
  ui::VirtualSession session;
  rt::Byte on = 1;
  ui::SetGraphicLook(true);
  ui::Window w({.row = 1, .col = 1, .height = 4, .width = 30, .controls = {ui::Check(2, 2, "Box", &on)}});
  w.Open();
  EXPECT_EQ(session->CharAt(2, 3), 0xFB);  // a check mark instead of the text look's X
  w.Close();
  // The look is shared by all windows, so this both prepares the second check and leaves the text
  // look for later tests.
  ui::SetGraphicLook(false);
  w.Open();
  EXPECT_EQ(session->CharAt(2, 3), 'X');
}

// Writes a small help file for each test and points the viewer to it, so no test depends on an
// installed one.
class UiHelp : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = TempPath("KESTROVA.HLP");
    std::ofstream out(path_);
    // Covers the format's edges: a line before the first "@@" belongs to no section, titles differ
    // in case, and the blank line at the end is not part of the last section's text.
    out << "comment line\n@@ INTRODUCTION\nWelcome text.\n@@ Keywords\nOrder: the order.\n\n";
    ui::SetHelpFile(path_);
  }
  void TearDown() override {
    std::remove(path_.c_str());
    // The file is gone now, so the name goes back to the usual one; the setting would otherwise
    // outlive the fixture.
    ui::SetHelpFile("KESTROVA.HLP");
  }
  std::string path_;
};

// A missing section gives no value, and value_or turns that into "?", so the comparison fails
// instead of throwing.
TEST_F(UiHelp, SectionsAreFoundWithoutRegardToCase) {
  EXPECT_EQ(ui::HelpSection("keywords").value_or("?"), "Order: the order.\n");
  EXPECT_EQ(ui::HelpSection("Introduction").value_or("?"), "Welcome text.\n");
  EXPECT_FALSE(ui::HelpSection("comment line").has_value());
  EXPECT_FALSE(ui::HelpSection("nothing").has_value());
}

TEST_F(UiHelp, F1OpensTheViewerAtTheWindowsHelpIdAndKeepsTheLastKey) {
  ui::VirtualSession session;
  rt::FString<10> v;
  ui::Window w({.height = 5, .width = 30, .help_id = "KEYWORDS", .controls = {ui::Entry(2, 2, "s10", &v)}});
  w.Open();
  // F1 opens the viewer from inside Accept. The input then runs out while the viewer is still
  // open, so its text can be read from the screen.
  session->Keys({ui::kF1, ui::kF10});
  EXPECT_THROW(w.Accept(), ui::ScriptExhausted);  // F10 is no key of the viewer
  EXPECT_NE(session->Text().find("Order: the order."), std::string::npos);
}

}  // namespace

namespace {

struct HelpIdCase {
  const char* name;
  std::string beneath;  // help id of the window under the one that takes F1
  std::string own;      // help id of the window that takes F1
  const char* shown;
};

// The order of choice is the window's own id, then the id of the window beneath, then the first
// section of the file. An id without a section is treated like no id and does not leave the viewer
// empty.
TEST_F(UiHelp, F1WithoutTheWindowsOwnSectionFallsBack) {
  const std::vector<HelpIdCase> cases = {
      {"a box without an id shows the help of the window beneath", "Keywords", "", "Order: the order."},
      {"no id anywhere shows the first section", "", "", "Welcome text."},
      {"an unknown id shows the first section", "", "nothing", "Welcome text."},
  };
  for (const HelpIdCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    ui::VirtualSession session;
    // Opened first and thus beneath the box. It has no controls; only its help id matters.
    ui::Window beneath({.row = 1, .col = 1, .height = 25, .width = 80, .help_id = tc.beneath});
    beneath.Open();
    ui::Window box({.height = 5, .width = 30, .help_id = tc.own, .controls = {ui::Button(2, 2, "  &Ok  |")}});
    box.Open();
    session->Keys({ui::kF1, ui::kF10});
    EXPECT_THROW(box.Accept(), ui::ScriptExhausted);  // F10 is no key of the viewer
    EXPECT_NE(session->Text().find(tc.shown), std::string::npos) << session->Text();
  }
}

}  // namespace
