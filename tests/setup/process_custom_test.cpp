// Process > Custom on the virtual screen: the run it starts, the pages it counts, and the configuration it leaves.
#include "setup/process_custom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/dos_view.h"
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

// The pages show their count two digits wide, page 1 one digit wide.
std::string SingleBlanks(std::string text) {
  text.erase(std::unique(text.begin(), text.end(), [](char a, char b) { return a == ' ' && b == ' '; }), text.end());
  return text;
}

bool SameRecord(const kv::ConRecord& a, const kv::ConRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Stands in for the processing run: what CON held when it was started.
std::vector<kv::ConRecord>& RunsSeen() {
  static std::vector<kv::ConRecord> runs;
  return runs;
}
kv::RunOutcome RecordedRun() {
  RunsSeen().push_back(kv::CON);
  return kv::RunOutcome::kDone;
}

class ProcessCustomTest : public kvtest::SetupFormTest {
 protected:
  void SetUp() override {
    SetupFormTest::SetUp();
    RunsSeen().clear();
  }
  void Run(const std::vector<int>& keys, kv::SetupPageLookup pages = kvtest::StandInPages) {
    for (int key : keys) session_->Key(key);
    kv::ProcessCustom(pages, RecordedRun);
    EXPECT_EQ(session_->Pending(), 0u) << session_->Text();
  }
};

TEST_F(ProcessCustomTest, OkRunsWithTheFormsValuesAndStoresNothing) {
  drives_->MakeDir('C', "NEW");
  ASSERT_TRUE(rt::Dos().SetPath("C:\\NEW"));
  struct Case {
    const char* name;
    std::vector<int> keys;
    std::string processdir, basedon;
    rt::Byte delete_not_found;
  };
  const std::vector<Case> cases = {
      // Three tabs reach "Sort Based On:"; two steps down from no choice are "Descriptions".
      {"directory and sort basis typed", Join({Typed("C:\\NEW"), {ui::kTab, ui::kTab, ui::kTab, ui::kDown, ui::kDown, kAltO}}),
       "C:\\NEW", "D", 0},
      {"directory picked", {ui::kF5, kAltO, kAltO}, "C:\\NEW", "", 0},
      {"directory picker cancelled", {ui::kF5, ui::kEsc, kAltO}, "C:\\OLD", "", 0},
      {"a page's setting", {ui::kAlt4, kAltO}, "C:\\OLD", "", 1},
  };
  kvtest::PageAction() = [](int, rt::Byte) { kv::CON.DELETENOTFOUND = 1; };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    StoreConfiguration();
    const kv::ConRecord stored = Stored();
    RunsSeen().clear();
    Run(tc.keys);
    ASSERT_EQ(RunsSeen().size(), 1u);
    EXPECT_EQ(RunsSeen()[0].PROCESSDIR.str(), tc.processdir);
    EXPECT_EQ(RunsSeen()[0].BASEDON.str(), tc.basedon);
    EXPECT_EQ(RunsSeen()[0].DELETENOTFOUND, tc.delete_not_found);
    EXPECT_TRUE(SameRecord(Stored(), stored));
    // What a Process > Normal afterwards starts from.
    EXPECT_TRUE(SameRecord(kv::CON, stored)) << kv::CON.PROCESSDIR.str();
    kv::ConFile.Close();
  }
}

TEST_F(ProcessCustomTest, EveryOtherWayOutRunsNothingAndPutsTheStoredRecordBack) {
  struct Case {
    const char* name;
    std::vector<int> keys;
  };
  const std::vector<Case> cases = {
      {"Esc", Join({Typed("C:\\NEW"), {ui::kEsc}})},
      {"Cancel by its hot letter", Join({Typed("C:\\NEW"), {kAltC}})},
      {"Esc in another field", Join({Typed("C:\\NEW"), {ui::kTab, ui::kTab, ui::kEsc}})},
      {"Esc after a page", Join({Typed("C:\\NEW"), {ui::kAlt3, ui::kEsc}})},
      // Shift+Tab twice from the first field reaches Ok; a page key there only opens its page.
      {"Esc after a page key with the focus on Ok", Join({Typed("C:\\NEW"), {ui::kShiftTab, ui::kShiftTab, ui::kAlt3, ui::kEsc}})},
  };
  kvtest::PageAction() = [](int, rt::Byte) { kv::CON.DELETENOTFOUND = 1; };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    StoreConfiguration();
    const kv::ConRecord stored = Stored();
    kv::CON.PROCESSDIR = "C:\\STALE";  // the form reads record 1 itself
    Run(tc.keys);
    EXPECT_TRUE(RunsSeen().empty());
    EXPECT_TRUE(SameRecord(kv::CON, stored)) << kv::CON.PROCESSDIR.str();
    EXPECT_TRUE(SameRecord(Stored(), stored));
    kv::ConFile.Close();
  }
}

TEST_F(ProcessCustomTest, PagesCountFourAndPageFiveOpensOnlyDirectly) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    std::string page_line;
    std::string title;
  };
  const std::vector<Case> cases = {
      {"the base page", {}, "Page 1 of 4", " Custom Process Setup "},
      {"Page Down", {ui::kPgDn}, "Page 2 of 4", ""},
      {"Next Page from page 3", {ui::kPgDn, ui::kPgDn, ui::kPgDn}, "Page 4 of 4", ""},
      {"Next Page on page 4 is the base page", {ui::kPgDn, ui::kPgDn, ui::kPgDn, ui::kPgDn}, "Page 1 of 4",
       " Custom Process Setup "},
      {"Alt+5", {ui::kAlt5}, "Page 5 of 4", ""},
      {"Ctrl+PgDn from page 5", {ui::kAlt5, ui::kCtrlPgDn}, "Page 4 of 4", ""},
      {"Alt+4", {ui::kAlt4}, "Page 4 of 4", ""},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    StoreConfiguration();
    for (int key : tc.keys) session_->Key(key);
    const kvtest::WaitingScreen screen =
        kvtest::ScreenWhenWaiting([] { kv::ProcessCustom(kv::SetupPageProcedure, RecordedRun); });
    EXPECT_NE(SingleBlanks(screen.Row(3)).find(tc.page_line), std::string::npos) << screen.text;
    EXPECT_NE(screen.Row(4).find("  Configuration Won't Change  "), std::string::npos) << screen.text;
    if (!tc.title.empty()) {
      EXPECT_NE(screen.Row(1).find(tc.title), std::string::npos) << screen.text;
    }
    EXPECT_TRUE(RunsSeen().empty());
    kv::ConFile.Close();
  }
}

// The base page does not insist on its required field: the run decides what a blank directory means.
TEST_F(ProcessCustomTest, BlankDirectoryToProcessIsHandedToTheRun) {
  StoreConfiguration({""});
  session_->Key(kAltO);
  const kvtest::WaitingScreen screen = kvtest::ScreenWhenWaiting([] { kv::ProcessCustom(kvtest::StandInPages); });
  EXPECT_TRUE(screen.Shows("No files found in")) << screen.text;
  EXPECT_TRUE(kvtest::PageCalls().empty());
}

// A command changed on the archiver page is this run's alone; the stored one comes back for later runs.
TEST_F(ProcessCustomTest, UnzipCommandFromTheArchiverPageIsUsedByThisRunOnly) {
  kvtest::ChildRecorder recorder(drives_->Host('C', "BIN"));
  ASSERT_NO_FATAL_FAILURE(kvtest::PrepareNewUnzipFromArchiverPage(*drives_, recorder));
  StoreConfiguration({"C:\\UPLOAD"});
  const kv::ConRecord stored = Stored();
  kv::ZipExtractCommand = "PKUNZIP";  // not on the PATH: a run with it starts nothing
  for (int key : {ui::kAlt5, kAltO}) session_->Key(key);
  kv::ProcessCustom(kvtest::StandInPages);
  EXPECT_EQ(session_->Pending(), 0u) << session_->Text();

  ASSERT_FALSE(recorder.Runs().empty()) << session_->Text();
  EXPECT_TRUE(kvtest::FirstRunNamedTheArchive(recorder));
  EXPECT_EQ(kv::ZipExtractCommand.str(), "PKUNZIP");
  EXPECT_TRUE(SameRecord(kv::CON, stored));
  EXPECT_TRUE(SameRecord(Stored(), stored));
}

}  // namespace
