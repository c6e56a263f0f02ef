// The main procedure on the virtual screen: first start, later starts, the main window, the menu, "/BATCH".
#include "shell/main_procedure.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "runtime/ui/keys.h"
#include "runtime/ui/session.h"
#include "runtime/ui/virtual_terminal.h"
#include "app/globals.h"
#include "app/program_end.h"
#include "tests/support/screen_helper.h"
#include "tests/support/shell_fixture.h"

namespace {

namespace ui = rt::ui;

// The exit code of a whole program run: 0 when it returns, else the code it ends with.
int ExitCodeOfProgramMain() {
  try {
    kv::ProgramMain();
  } catch (const kv::ProgramEnd& end) {
    return end.exit_code;
  }
  return 0;
}

class MainProcedure : public kvtest::ShellTest {
 protected:
  // A configuration as a previous start has stored it; adjust changes it before it is stored.
  void StoreConfiguration(void (*adjust)(kv::ConRecord&) = nullptr) {
    kv::ConfigFilePath = "C:\\KV_Conf";
    ASSERT_TRUE(kv::ConFile.Create());
    ASSERT_TRUE(kv::ConFile.Open());
    kv::CON = kv::ConRecord{};
    kv::CON.PROCESSDIR = "C:\\UPLOAD";
    kv::CON.DEFAULTLISTING = "C:\\UPLOAD\\FILES.BBS";
    kv::CON.MAXLINES = 9;
    if (adjust != nullptr) adjust(kv::CON);
    ASSERT_TRUE(kv::ConFile.Add());
    kv::ClearGlobals();
    drives_->MakeDir('C', "UPLOAD");
  }
  kv::ConRecord StoredConfiguration() {
    kv::ConFile.Close();
    EXPECT_TRUE(kv::ConFile.Open());
    EXPECT_TRUE(kv::ConFile.GetByRecord(1));
    kv::ConFile.Close();
    return kv::CON;
  }

  // Being a member, the virtual session exists before SetUp runs and lasts until after TearDown.
  ui::VirtualSession session_;
};

TEST_F(MainProcedure, FirstStartCreatesTheFilesWithTheDefaultRecord) {
  MakeFile("C:/DOS/arj", "program", true);
  kvtest::UseSettings({}, {{"PATH", "C:\\DOS"}});
  session_->Keys({ui::AltKey('C'), ui::kCtrlX});  // Cancel of Setup - General by its hot letter, then Exit

  kv::ProgramMain();

  EXPECT_EQ(session_->Pending(), 0u);
  for (const char* file : {"C:/KV_Conf.DAT", "C:/KV_TIC.DAT", "C:/KV_Key.DAT"}) EXPECT_TRUE(HostExists(file)) << file;
  EXPECT_FALSE(kv::ConFile.IsOpen());  // closed after the menu
  EXPECT_FALSE(kv::TicFile.IsOpen());
  EXPECT_FALSE(kv::KeyFile.IsOpen());

  const kv::ConRecord con = StoredConfiguration();
  kv::ConRecord expected{};
  expected.CHECKTIC = expected.CHECKDIZ = expected.CHECKTEXT = expected.CHECKDOC = 1;
  expected.MAXLINES = 9;
  expected.MOVE = "B";
  expected.REMOVETIC = expected.CHECKDIZINTIC = 1;
  expected.ADDIMAGEINFO = expected.USEGIFNOTFOUND = 1;
  expected.ARJ_E = "C:\\DOS\\ARJ.EXE E ";
  expected.ARJ_A = "C:\\DOS\\ARJ.EXE A ";
  expected.LHA_E = "LHA E ";
  expected.LHA_A = "LHA A ";
  EXPECT_EQ(0, std::memcmp(&con, &expected, sizeof con));
}

TEST_F(MainProcedure, FirstStartOpensSetupGeneral) {
  const kvtest::WaitingScreen screen = kvtest::ScreenWhenWaiting(kv::ProgramMain);
  EXPECT_TRUE(screen.Shows("Setup - General")) << screen.text;
  EXPECT_TRUE(screen.Shows("Directory to Process:")) << screen.text;
}

TEST_F(MainProcedure, FirstStartEscInSetupGeneralEndsTheProgramWithTheDefaultsStored) {
  session_->Keys({'C', ':', '\\', 'I', 'N', ui::kEsc});
  kv::ProgramMain();  // no menu: it would wait for keys the script lacks
  EXPECT_EQ(session_->Pending(), 0u);
  const kv::ConRecord con = StoredConfiguration();
  EXPECT_EQ(con.PROCESSDIR.str(), "");
  EXPECT_EQ(con.MAXLINES, 9);
}

TEST_F(MainProcedure, FirstStartStoresWhatSetupGeneralWasGiven) {
  session_->Keys({'C', ':', '\\', 'I', 'N', ui::AltKey('O'), ui::kCtrlX});
  kv::ProgramMain();
  EXPECT_EQ(session_->Pending(), 0u);
  EXPECT_EQ(StoredConfiguration().PROCESSDIR.str(), "C:\\IN");
}

TEST_F(MainProcedure, LaterStartShowsTheMainWindowAndMenu) {
  StoreConfiguration();
  const kvtest::WaitingScreen screen = kvtest::ScreenWhenWaiting(kv::ProgramMain);
  EXPECT_EQ(screen.Row(1).substr(34, 12), "Kestrova 3.0") << screen.text;
  for (const char* menu : {"Files", "Setup", "Process", "About"}) {
    EXPECT_NE(screen.Row(2).find(menu), std::string::npos) << menu << "\n" << screen.text;
  }
  EXPECT_TRUE(screen.Shows("╚═╝  ╚═╝╚══════╝╚══════╝")) << screen.text;  // the block letters
  EXPECT_EQ(screen.Row(25).substr(72, 7), "F1 Help") << screen.text;
}

TEST_F(MainProcedure, MenuReopensOnTheItemChosenLast) {
  StoreConfiguration();
  // Setup > General, Cancel, then Enter finds the bar open on General again.
  session_->Keys({ui::AltKey('S'), ui::kEnter, ui::kEsc, ui::kEnter});
  const kvtest::WaitingScreen screen = kvtest::ScreenWhenWaiting(kv::ProgramMain);
  EXPECT_TRUE(screen.Shows("Setup - General")) << screen.text;
  EXPECT_TRUE(screen.Shows("Directory to Process:")) << screen.text;
}

TEST_F(MainProcedure, EscOnTheBarForgetsTheLastItem) {
  StoreConfiguration();
  // Setup > TIC Areas (its empty table opens the form, whose Esc closes the browse), then Esc on
  // the bar: Enter then opens no menu item.
  session_->Keys({ui::AltKey('S'), ui::kDown, ui::kDown, ui::kEnter, ui::kEsc, ui::kEsc, ui::kEsc});
  const kvtest::WaitingScreen screen = kvtest::ScreenWhenWaiting(kv::ProgramMain);
  EXPECT_FALSE(screen.Shows("TIC Areas")) << screen.text;
}

TEST_F(MainProcedure, ExitEndsTheMenuAndBlanksTheScreen) {
  StoreConfiguration();
  session_->Keys({ui::AltKey('F'), ui::kEnter});
  // This call has to return by itself. If the menu went on waiting, the empty script would raise
  // ScriptExhausted and the test would fail.
  kv::ProgramMain();
  EXPECT_EQ(session_->Pending(), 0u);
  ui::Refresh();
  EXPECT_EQ(session_->Text(), std::string(25, '\n'));
}

TEST_F(MainProcedure, BatchRunWritesTheTwoConsoleLines) {
  StoreConfiguration();
  kvtest::UseSettings({"/BATCH"});
  testing::internal::CaptureStdout();
  kv::ProgramMain();
  const std::string out = testing::internal::GetCapturedStdout();
  // The hour is padded with a blank instead of a zero, so five past nine is " 9:05". The match
  // covers the whole output, so any further text on standard output fails the test.
  const std::regex lines("Kestrova begin:[ 12][0-9]:[0-5][0-9]\r\nKestrova end:[ 12][0-9]:[0-5][0-9]\r\n");
  EXPECT_TRUE(std::regex_match(out, lines)) << out;
  EXPECT_EQ(session_->Pending(), 0u);
}

// The exit code of a "/BATCH" run: 0 when every file was listed, else what failed.
TEST_F(MainProcedure, BatchRunEndsWithACodeThatSaysWhatFailed) {
  struct Case {
    const char* name;
    void (*adjust)(kv::ConRecord&);
    const char* listing_dir;  // made a directory where the listing should be; nullptr: none
    int exit_code;
  };
  const Case cases[] = {
      {"listed", [](kv::ConRecord& con) { con.INCLNOTFOUND = 1; }, nullptr, 0},
      {"listing is a directory", [](kv::ConRecord& con) { con.INCLNOTFOUND = 1; }, "UPLOAD/FILES.BBS",
       kv::exit_code::kFilesNotListed},
      {"directory too long",
       [](kv::ConRecord& con) { con.PROCESSDIR = "C:\\UPLOAD\\" + std::string(60, 'P'); }, nullptr,
       kv::exit_code::kDirectoryNotProcessed},
      {"no directory set", [](kv::ConRecord& con) { con.PROCESSDIR = ""; }, nullptr,
       kv::exit_code::kDirectoryNotProcessed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreConfiguration(c.adjust);
    drives_->MakeDir('C', "UPLOAD/" + std::string(60, 'P'));
    drives_->WriteFile('C', "UPLOAD/ALPHA.TXT", "text");
    if (c.listing_dir != nullptr) drives_->MakeDir('C', c.listing_dir);
    kvtest::UseSettings({"/BATCH"});
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int exit_code = ExitCodeOfProgramMain();
    const std::string out = testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(exit_code, c.exit_code);
    EXPECT_NE(out.find("Kestrova end:"), std::string::npos) << out;
    EXPECT_EQ(session_->Pending(), 0u);
    kv::ClearGlobals();
    std::filesystem::remove_all(Host("C:/UPLOAD"));
    std::filesystem::remove(Host("C:/KV_Conf.DAT"));
  }
}

// Nobody fills a form in a batch run: the defaults are stored and the run goes on. They name no
// directory to process, so the run processes nothing and ends with the code that says so.
TEST_F(MainProcedure, BatchFirstStartStoresTheDefaultsAndRuns) {
  kvtest::UseSettings({"/BATCH"});
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int exit_code = ExitCodeOfProgramMain();
  testing::internal::GetCapturedStderr();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.find("Kestrova begin:"), 0u) << out;
  EXPECT_TRUE(HostExists("C:/KV_Conf.DAT"));
  EXPECT_EQ(exit_code, kv::exit_code::kDirectoryNotProcessed);
}

}  // namespace
