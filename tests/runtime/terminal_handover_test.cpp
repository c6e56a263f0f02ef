// Tests of the terminal hand-over around child runs: blanking, suspending, resuming and repainting on the virtual terminal.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "runtime/child_program.h"
#include "runtime/dos_view.h"
#include "runtime/settings.h"
#include "runtime/ui/ui.h"
#include "runtime/ui/virtual_terminal.h"
#include "tests/support/child_recorder.h"
#include "tests/support/temp_drives.h"

namespace ui = rt::ui;

namespace {

// The virtual terminal as the unattended mode's backend: no operator, so no hand-over either.
class UnattendedVirtualTerminal : public ui::VirtualTerminal {
 public:
  bool Attended() const override { return false; }
};

class TerminalHandover : public ::testing::Test {
 protected:
  TerminalHandover() : recorder_(drives_.Host('C', "bin")) {
    recorder_.Install("arj");
    // The PATH given as an argument leads the search for ARJ to C:\BIN on the temporary drive,
    // where the recorder has just been installed under that name.
    const char* argv[] = {"test", "PATH=C:\\BIN"};
    rt::Config().Init(2, argv, std::string());
  }
  // The configuration is shared by the whole process, so it is initialised again without the PATH
  // argument; otherwise later tests would look for programs on a drive that is gone.
  ~TerminalHandover() override {
    const char* plain[] = {"test"};
    rt::Config().Init(1, plain, std::string());
  }

  // A window in a translated colour over a filled screen: what a run must leave as it found it.
  static std::unique_ptr<ui::Window> OpenWindow() {
    // kNormal is shown as yellow on blue from here on, so a cell in the window's surroundings can
    // be told from one in plain kNormal. A session must already be running, and the caller owns
    // the window returned.
    ui::ColourTable table = ui::IdentityColourTable();
    table[ui::kNormal] = ui::MakeAttr(ui::kYellow, ui::kBlue);
    ui::SetColourTable(table);
    ui::ClearScreen(ui::kNormal);
    auto window = std::make_unique<ui::Window>(ui::WindowDecl{
        .height = 6, .width = 40, .title = "Processing", .frame = ui::Frame::kDouble, .shadow = true,
        .controls = {ui::Text(3, 4, "Extracting FILE_ID.DIZ")}});
    window->Open();
    ui::Refresh();
    return window;
  }

  // Compares with kNormal itself, not with the colour that the table gives for it: a screen
  // blanked in yellow on blue would not pass. Rows and columns count from 1.
  static bool AllBlankInNormalColour(const ui::Screen& screen) {
    for (int r = 1; r <= screen.Rows(); ++r)
      for (int c = 1; c <= ui::kColumns; ++c)
        if (!(screen.At(r, c) == ui::Cell{' ', ui::kNormal})) return false;
    return true;
  }

  // Must stay ahead of recorder_, whose constructor takes a directory from it; members are built
  // in the order of their declaration.
  kvtest::TempDrives drives_{"C"};
  kvtest::ChildRecorder recorder_;
};

TEST_F(TerminalHandover, ModesOneAndTwoGiveTheTerminalAndRepaintEveryWindow) {
  struct Case {
    int mode;
    int handovers;
    bool blank_while_child_runs;
  };
  // One number serves for suspends and resumes alike, since each hand-over has to be paired with a
  // return.
  const Case cases[] = {
      {rt::screen_mode::kLeaveDisplay, 0, false},
      {rt::screen_mode::kHandOver, 1, false},
      {rt::screen_mode::kBlankFirst, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // A new session for each case starts the counts at zero. Declared before the window, it also
    // outlives it.
    ui::VirtualSession session;
    std::unique_ptr<ui::Window> window = OpenWindow();
    const std::string before = session->Text();
    ASSERT_NE(before.find("Extracting FILE_ID.DIZ"), std::string::npos);

    recorder_.SetExitCode(3);  // a failing child gets the screen back all the same
    EXPECT_EQ(3, rt::RunPlain("ARJ E X.ARJ", c.mode));

    EXPECT_EQ(session->Suspends(), c.handovers);
    EXPECT_EQ(session->Resumes(), c.handovers);
    // Without a hand-over there is no screen from the moment of suspending to look at.
    if (c.handovers > 0) {
      EXPECT_EQ(AllBlankInNormalColour(session->ShownAtSuspend()), c.blank_while_child_runs)
          << session->ShownAtSuspend().Text();
      if (!c.blank_while_child_runs) {
        EXPECT_EQ(session->ShownAtSuspend().Text(), before);
      }
    }
    EXPECT_EQ(session->Text(), before);  // shown again without waiting for the next key
    // Blanking used plain kNormal, so the colour is checked as well as the text: the corner beside
    // the window must be back in the translated one.
    EXPECT_EQ(session->AttrAt(2, 1), ui::MakeAttr(ui::kYellow, ui::kBlue));
    window->Close();
  }
}

TEST_F(TerminalHandover, UnattendedRunsLeaveTheScreenAlone) {
  auto backend = std::make_unique<UnattendedVirtualTerminal>();
  // Taken before the move, as the session then owns the terminal. The pointer may be used only
  // until EndSession.
  UnattendedVirtualTerminal* terminal = backend.get();
  ui::StartSession(std::move(backend));
  std::unique_ptr<ui::Window> window = OpenWindow();
  const std::string before = ui::TheScreen().Text();

  // The mode is the one that blanks and suspends once on an attended terminal; here it must do
  // neither, though the child still runs and returns 0.
  EXPECT_EQ(0, rt::RunSwapping("ARJ E X.ARJ", rt::screen_mode::kBlankFirst));
  EXPECT_EQ(terminal->Suspends(), 0);
  EXPECT_EQ(ui::TheScreen().Text(), before);
  window.reset();
  ui::EndSession();
  // Undoes the table set in OpenWindow, which would otherwise colour the screens of later tests.
  ui::SetColourTable(ui::IdentityColourTable());
}

}  // namespace
