// Setup - General on the virtual screen: the pages it opens, the completion on OK, lookups, Cancel and the store.
#include "setup/setup_general.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/processing_run.h"
#include "runtime/dos_view.h"
#include "runtime/ui/input.h"
#include "runtime/ui/keys.h"
#include "app/globals.h"
#include "tests/setup/archiver_page_unzip.h"
#include "tests/setup/key_script.h"
#include "tests/setup/setup_form_fixture.h"
#include "tests/support/child_recorder.h"
#include "tests/support/screen_helper.h"

namespace {

namespace ui = rt::ui;

using kvtest::Join;
using kvtest::kAltC;
using kvtest::kAltO;
using kvtest::Typed;

class SetupGeneral : public kvtest::SetupFormTest {
 protected:
  // The whole script is queued before the form starts, so it must also contain the key that leaves
  // the form. A key still pending afterwards means the form ended earlier than the script
  // expected.
  void Run(const std::vector<int>& keys) {
    for (int key : keys) session_->Key(key);
    kv::UpdateSetupGeneral(kvtest::StandInPages);
    EXPECT_EQ(session_->Pending(), 0u) << session_->Text();
  }
};

TEST_F(SetupGeneral, ShowsPageOneWithTheStoredValues) {
  StoreConfiguration();
  const kvtest::WaitingScreen screen = kvtest::ScreenWhenWaiting([] { kv::UpdateSetupGeneral(kvtest::StandInPages); });
  EXPECT_NE(screen.Row(1).find(" Setup - General "), std::string::npos) << screen.text;
  EXPECT_NE(screen.Row(3).find("Page 1 of 5"), std::string::npos) << screen.text;
  EXPECT_NE(screen.Row(4).find("    Setup will be changed"), std::string::npos) << screen.text;
  for (const char* shown : {"Directory to Process:", "C:\\OLD", "Default Output File Listing:", "C:\\UPLOAD\\FILES.BBS",
                            "Default Path to Place Files:", "Sort Based On:", "Check FILE_ID.DIZ", "Next Page (Page Down)",
                            "Ok", "Cancel"}) {
    EXPECT_TRUE(screen.Shows(shown)) << shown << "\n" << screen.text;
  }
}

// In pages, "4" is a page the user opened and "4v" one that OK completed in the verify mode.
struct PageCase {
  const char* name;
  std::vector<int> keys;
  std::vector<std::string> pages;  // the stand-in pages' calls, in order
  std::string stored;              // the processing directory in the file afterwards
};

TEST_F(SetupGeneral, PagesAndTheCompletionOfUnseenPages) {
  const std::vector<PageCase> cases = {
      {"OK at once completes pages 2 to 5 and stores", {kAltO}, {"2v", "3v", "4v", "5v"}, "C:\\OLD"},
      {"Alt+4 opens page 4; OK completes the others", {ui::kAlt4, kAltO}, {"4", "2v", "3v", "5v"}, "C:\\OLD"},
      {"Alt+2 opens page 2", {ui::kAlt2, kAltO}, {"2", "3v", "4v", "5v"}, "C:\\OLD"},
      {"Next Page by its key", {ui::kPgDn, ui::kPgDn, kAltO}, {"2", "2", "3v", "4v", "5v"}, "C:\\OLD"},
      {"edits of page 1 are stored", Join({Typed("C:\\UPLOADS"), {kAltO}}), {"2v", "3v", "4v", "5v"}, "C:\\UPLOADS"},
      {"Cancel stores nothing", Join({Typed("C:\\UPLOADS"), {ui::kAlt3, kAltC}}), {"3"}, "C:\\OLD"},
      // Shift+Tab from the first field reaches Cancel, twice Ok: a page key there only opens its page.
      {"Alt+4 with the focus on Ok", Join({Typed("C:\\UPLOADS"), {ui::kShiftTab, ui::kShiftTab, ui::kAlt4, kAltC}}),
       {"4"}, "C:\\OLD"},
      {"Alt+3 with the focus on Cancel", Join({Typed("C:\\UPLOADS"), {ui::kShiftTab, ui::kAlt3, kAltO}}),
       {"3", "2v", "4v", "5v"}, "C:\\UPLOADS"},
  };
  for (const PageCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    StoreConfiguration();
    // The call list is static and SetUp clears it once per test, not once per case.
    kvtest::PageCalls().clear();
    Run(tc.keys);
    // For the page keys pressed on Ok or Cancel this is the proof that the button was not pressed
    // too: an extra OK would add "v" calls before the expected ones.
    EXPECT_EQ(kvtest::PageCalls(), tc.pages);
    EXPECT_EQ(Stored().PROCESSDIR.str(), tc.stored);
    kv::ConFile.Close();
  }
}

TEST_F(SetupGeneral, BlankDirectoryToProcessStopsTheCompletionThere) {
  StoreConfiguration({""});
  // The first OK stops in "Directory to Process:", so the typing lands there; the second OK stores.
  Run(Join({{kAltO}, Typed("C:\\IN"), {kAltO}}));
  // Eight calls, four for each OK: being completed in the verify mode does not count as being
  // opened, so the second OK goes through pages 2 to 5 again.
  EXPECT_EQ(kvtest::PageCalls(), (std::vector<std::string>{"2v", "3v", "4v", "5v", "2v", "3v", "4v", "5v"}));
  EXPECT_EQ(Stored().PROCESSDIR.str(), "C:\\IN");

}

TEST_F(SetupGeneral, OkWithABlankDirectoryWritesNothingAndWaitsInIt) {
  StoreConfiguration({""});
  session_->Key(kAltO);
  const kvtest::WaitingScreen screen = kvtest::ScreenWhenWaiting([] { kv::UpdateSetupGeneral(kvtest::StandInPages); });
  EXPECT_NE(screen.Row(4).find("Verify Required Field(s)"), std::string::npos) << screen.text;
  EXPECT_EQ(Stored().PROCESSDIR.str(), "");
  // Stored() returns a blank record when reading fails, and its directory would be empty as well.
  // The 1 written by StoreConfiguration shows that the record was really read.
  EXPECT_EQ(Stored().CHECKDIZ, 1);
}

// Switching a setting on and cancelling must not leave it on for a run started afterwards.
TEST_F(SetupGeneral, CancelPutsTheConfigurationBackAsRead) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    int last_key;
  };
  const std::vector<Case> cases = {
      {"Cancel by Esc", Join({Typed("C:\\UPLOADS"), {ui::kEsc}}), ui::kEsc},
      {"Cancel by its hot letter", Join({Typed("C:\\UPLOADS"), {kAltC}}), kAltC},
      {"Cancel after a page", Join({Typed("C:\\UPLOADS"), {ui::kAlt5, ui::kEsc}}), ui::kEsc},
  };
  // Changes CON in memory from inside a page, as a user's edit there would. Of these cases only
  // the one with Alt+5 opens a page, so there Cancel has to undo a page's change as well as the
  // typed path.
  kvtest::PageAction() = [](int, rt::Byte) { kv::CON.DELETENOTFOUND = 1; };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    StoreConfiguration();
    kv::CON.PROCESSDIR = "C:\\STALE";  // the form reads record 1 itself
    Run(tc.keys);
    // The key that left the form must still be the last key after CON has been restored.
    EXPECT_EQ(ui::LastKey(), tc.last_key);
    EXPECT_EQ(kv::CON.PROCESSDIR.str(), "C:\\OLD");
    EXPECT_EQ(kv::CON.DELETENOTFOUND, 0);
    EXPECT_EQ(Stored().PROCESSDIR.str(), "C:\\OLD");
    kv::ConFile.Close();
  }
}

// A path longer than the 40 columns of its field scrolls sideways; neither showing nor editing cuts it.
TEST_F(SetupGeneral, LongPathsAreKeptWholeAndEditedAtTheirEnd) {
  // 103 characters with the drive and backslash; the one below has 132.
  const std::string long_dir = "C:\\" + std::string(100, 'D');
  const std::string full_dir = "C:\\" + std::string(129, 'F');
  StoreConfiguration({long_dir});
  // End moves behind the last D, so Z makes the path 104 characters long. The tabs leave the field
  // before OK, which would show a cut made on leaving it.
  Run({ui::kEnd, 'Z', ui::kTab, ui::kTab, kAltO});
  EXPECT_EQ(Stored().PROCESSDIR.str(), long_dir + "Z");
  kv::ConFile.Close();

  StoreConfiguration({full_dir});
  // Here the tabs only pass through the fields, so the path must come back unchanged without any
  // typing.
  Run({ui::kTab, ui::kTab, ui::kTab, kAltO});
  EXPECT_EQ(Stored().PROCESSDIR.str(), full_dir);
}

TEST_F(SetupGeneral, LookupsFillTheirFieldOrLeaveItAlone) {
  drives_->WriteFile('C', "UPLOAD/FILES.BBS", "listing");
  // The pickers start in the current directory, so accepting one at once yields C:\UPLOAD.
  ASSERT_TRUE(rt::Dos().SetPath("C:\\UPLOAD"));
  struct Case {
    const char* name;
    std::vector<int> keys;
    std::string processdir, listing, path;
  };
  // Where a picker is accepted with Alt+O, the first Alt+O closes the picker and the second is the
  // form's own OK. Esc in the picker closes only the picker, so the OK after it still stores the
  // old directory.
  const std::vector<Case> cases = {
      {"directory picked", {ui::kF5, kAltO, kAltO}, "C:\\UPLOAD", "C:\\UPLOAD\\FILES.BBS", ""},
      {"directory picker cancelled", {ui::kF5, ui::kEsc, kAltO}, "C:\\OLD", "C:\\UPLOAD\\FILES.BBS", ""},
      // The file list comes first in the file picker: Enter takes its first file.
      {"file picked", {ui::kTab, ui::kF5, ui::AltKey('F'), ui::kEnter, kAltO}, "C:\\OLD", "C:\\UPLOAD\\FILES.BBS", ""},
      {"default path picked", {ui::kTab, ui::kTab, ui::kF5, kAltO, kAltO}, "C:\\OLD", "C:\\UPLOAD\\FILES.BBS",
       "C:\\UPLOAD"},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    StoreConfiguration();
    Run(tc.keys);
    const kv::ConRecord stored = Stored();
    EXPECT_EQ(stored.PROCESSDIR.str(), tc.processdir);
    EXPECT_EQ(stored.DEFAULTLISTING.str(), tc.listing);
    EXPECT_EQ(stored.DEFAULTPATH.str(), tc.path);
    // Looking something up must not move the current directory, whichever way the picker was left.
    EXPECT_EQ(rt::Dos().CurrentDirectory(), "C:\\UPLOAD");
    kv::ConFile.Close();
  }
}

// A command stored on the archiver page is the one the next run starts, without a restart.
TEST_F(SetupGeneral, StoredUnzipCommandIsUsedByTheNextRun) {
  kvtest::ChildRecorder recorder(drives_->Host('C', "BIN"));
  ASSERT_NO_FATAL_FAILURE(kvtest::PrepareNewUnzipFromArchiverPage(*drives_, recorder));
  StoreConfiguration({"C:\\UPLOAD"});
  // The command in use before the form opens. It is not on the PATH, so a run that still used it
  // would start nothing and leave the recorder empty.
  kv::ZipExtractCommand = "PKUNZIP";
  // Alt+5 opens the archiver page, where the prepared action puts NEWUNZIP into CON; OK then has
  // to bring it to both the file and ZipExtractCommand.
  Run({ui::kAlt5, kAltO});
  EXPECT_EQ(Stored().PKUNZIP.str(), "NEWUNZIP");
  EXPECT_EQ(kv::ZipExtractCommand.str(), "NEWUNZIP");

  // Runs in the same process with nothing reloaded by the test, so the command can only come from
  // what OK left behind.
  kv::RunProcessing();
  ASSERT_FALSE(recorder.Runs().empty()) << session_->Text();
  EXPECT_TRUE(kvtest::FirstRunNamedTheArchive(recorder));
}

}  // namespace
