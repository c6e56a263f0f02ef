// Pages 2 to 5 of the configuration forms on the virtual terminal, each called as the controller calls it.
#include "setup/setup_pages.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/globals.h"
#include "runtime/dos_view.h"
#include "runtime/ui/keys.h"
#include "runtime/ui/virtual_terminal.h"
#include "setup/update_action.h"
#include "tests/support/screen_helper.h"
#include "tests/support/shell_fixture.h"

namespace {

namespace ui = rt::ui;
using kv::update_action::kChangeRecord;
using kv::update_action::kVerifyRequiredFields;

std::vector<int> Typed(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> keys;
  for (const std::vector<int>& part : parts) keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}

std::vector<int> Tabs(int n) { return std::vector<int>(static_cast<size_t>(n), ui::kTab); }

// Screen positions of fields the tests reach by a click (row, column of the entry's first cell).
struct At {
  int row, col;
};
constexpr At kMoveDirectory{13, 30};
constexpr At kTextFiles{18, 27};
constexpr At kAddFile{20, 36};
constexpr At kLhaExtract{11, 35};

class SetupPages : public kvtest::ShellTest {
 protected:
  void SetUp() override {
    kvtest::ShellTest::SetUp();
    kv::ConfigFilePath = "C:\\KV_CON";
    kv::CON.MAXLINES = 10;
    kv::CON.PASSWORDFAIL = "Skip";
    kv::CON.MOVE = "B";
    kv::CON.SETDATE = "F";
    kv::CON.FORMAT = "P";
  }
  void TearDown() override {
    kv::ConFile.Close();
    kvtest::ShellTest::TearDown();
  }

};

// What the operator does on a page: an optional click into a field, then keys.
struct Script {
  std::optional<At> click;
  std::vector<int> keys;
};

// Runs a page as the controller calls it and gives the page it leads to.
rt::Byte RunPage(ui::VirtualSession& session, kv::SetupPage page, rt::Byte page_number, const Script& script,
             rt::Byte page_count = 5, rt::Byte update_action = kChangeRecord) {
  if (script.click) session->Click(script.click->row, script.click->col);
  for (int key : script.keys) session->Key(key);
  page(update_action, page_count, page_number, rt::FString<30>("Setup will be changed"));
  return page_number;
}


const int kAltB = ui::AltKey('B');
const int kAltO = ui::AltKey('O');

struct NavigationCase {
  const char* name;
  kv::SetupPage page;
  rt::Byte own, count;
  std::vector<int> keys;
  rt::Byte leads_to;
};

TEST_F(SetupPages, ButtonsAndKeysLeadToTheirPage) {
  const std::vector<NavigationCase> cases = {
      {"page 2: Esc steps back to page 1", kv::SetupPageTicAndText, 2, 5, {ui::kEsc}, 1},
      {"page 3: Esc steps back to page 2", kv::SetupPageOutputAndArchives, 3, 5, {ui::kEsc}, 2},
      {"page 4: Esc goes to page 1", kv::SetupPageGifAndMisc, 4, 5, {ui::kEsc}, 1},
      {"page 5: Esc goes to page 1", kv::SetupPageArchivers, 5, 5, {ui::kEsc}, 1},
      {"page 2: Enter is Base Page", kv::SetupPageTicAndText, 2, 5, {ui::kEnter}, 1},
      {"page 4: Base Page by its hot letter", kv::SetupPageGifAndMisc, 4, 5, {kAltB}, 1},
      {"page 2: PgDn", kv::SetupPageTicAndText, 2, 5, {ui::kPgDn}, 3},
      {"page 3: PgDn", kv::SetupPageOutputAndArchives, 3, 5, {ui::kPgDn}, 4},
      {"page 4: PgDn", kv::SetupPageGifAndMisc, 4, 5, {ui::kPgDn}, 5},
      {"page 4 of 4: PgDn wraps to page 1", kv::SetupPageGifAndMisc, 4, 4, {ui::kPgDn}, 1},
      {"page 5: PgDn does nothing, PgUp goes to page 4", kv::SetupPageArchivers, 5, 5, {ui::kPgDn, ui::kPgUp}, 4},
      {"page 4: PgUp", kv::SetupPageGifAndMisc, 4, 5, {ui::kPgUp}, 3},
      {"page 3: Ctrl+PgUp", kv::SetupPageOutputAndArchives, 3, 5, {ui::kCtrlPgUp}, 1},
      {"page 5: Ctrl+PgUp", kv::SetupPageArchivers, 5, 5, {ui::kCtrlPgUp}, 1},
      {"page 3: Ctrl+PgDn opens the last page", kv::SetupPageOutputAndArchives, 3, 5, {ui::kCtrlPgDn}, 5},
      {"page 5: Ctrl+PgDn opens page 5 again", kv::SetupPageArchivers, 5, 5, {ui::kCtrlPgDn}, 5},
      {"page 5 of 4: Ctrl+PgDn opens page 4", kv::SetupPageArchivers, 5, 4, {ui::kCtrlPgDn}, 4},
      {"page 2: Ctrl+PgDn of 4 pages", kv::SetupPageTicAndText, 2, 4, {ui::kCtrlPgDn}, 4},
  };
  for (const NavigationCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    ui::VirtualSession session;
    rt::Byte leads_to = 0;
    ASSERT_NO_THROW(leads_to = RunPage(session, tc.page, tc.own, {std::nullopt, tc.keys}, tc.count)) << session->Text();
    EXPECT_EQ(leads_to, tc.leads_to);
    EXPECT_EQ(session->Pending(), 0u);
  }
}

TEST_F(SetupPages, VerifyModeClosesEachPageAtOnceLeavingThePageNumber) {
  for (kv::SetupPage page : {kv::SetupPageTicAndText, kv::SetupPageOutputAndArchives, kv::SetupPageGifAndMisc,
                             kv::SetupPageArchivers}) {
    for (rt::Byte number : {2, 5}) {
      ui::VirtualSession session;
      rt::Byte leads_to = 0;
      ASSERT_NO_THROW(leads_to = RunPage(session, page, number, {}, 5, kVerifyRequiredFields)) << session->Text();
      EXPECT_EQ(leads_to, number);
    }
  }
}

TEST_F(SetupPages, HeadingShowsThePageAsCalled) {
  ui::VirtualSession session;
  const kvtest::WaitingScreen screen = kvtest::ScreenWhenWaiting([&] {
    rt::Byte number = 5;
    kv::SetupPageArchivers(kChangeRecord, 4, number, rt::FString<30>("Verify Required Field(s)"));
  });
  EXPECT_EQ(ui::Utf8ToCp437(screen.text.substr(0, screen.text.find('\n'))),
            std::string(31, '\xDB') + " Setup - General " + std::string(32, '\xDB'));
  EXPECT_EQ(screen.Row(3).substr(33, 12), "Page 5 of  4");
  EXPECT_EQ(screen.Row(4).substr(25, 24), "Verify Required Field(s)");
}

struct MaxLinesCase {
  const char* name;
  int stored;
  rt::Byte update_action;
  std::vector<int> keys;  // from the page's first field
  bool refused;           // the message is up; otherwise the page has returned
  int kept;               // the value afterwards
};

TEST_F(SetupPages, MaximumLinesOutsideOneTo99AreRefused) {
  const std::vector<int> to_max_lines = Tabs(2);
  const std::vector<MaxLinesCase> cases = {
      {"0 typed", 10, kChangeRecord, Join({to_max_lines, Typed("00"), {ui::kTab}}), true, 0},
      {"1 typed", 10, kChangeRecord, Join({to_max_lines, Typed("01"), {ui::kTab, ui::kPgDn}}), false, 1},
      {"99 typed", 10, kChangeRecord, Join({to_max_lines, Typed("99"), {ui::kTab, ui::kPgDn}}), false, 99},
      {"a stored 120 on leaving", 120, kChangeRecord, {ui::kPgDn}, true, 120},
      {"a stored 120 in verify mode", 120, kVerifyRequiredFields, {}, true, 120},
      {"a stored 0 on leaving", 0, kChangeRecord, {ui::kPgDn}, true, 0},
  };
  for (const MaxLinesCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    ui::VirtualSession session;
    kv::CON.MAXLINES = static_cast<rt::Byte>(tc.stored);
    const kvtest::WaitingScreen screen = kvtest::ScreenWhenWaiting(
        [&] { RunPage(session, kv::SetupPageOutputAndArchives, 3, {std::nullopt, tc.keys}, 5, tc.update_action); });
    EXPECT_EQ(screen.Shows("Valid entries for MaxLines") && screen.Shows("are from 1 TO 99"), tc.refused)
        << screen.text;
    EXPECT_EQ(kv::CON.MAXLINES, tc.kept);
  }
}

TEST_F(SetupPages, RefusedMaximumLinesKeepTheOperatorInTheField) {
  ui::VirtualSession session;
  kv::CON.MAXLINES = 120;
  // The message takes the first Enter; the digits then land in the field the page went back to.
  rt::Byte leads_to = 0;
  ASSERT_NO_THROW(leads_to = RunPage(session, kv::SetupPageOutputAndArchives, 3,
                                 {std::nullopt, Join({{ui::kPgDn, ui::kEnter}, Typed("42"), {ui::kPgDn}})}))
      << session->Text();
  EXPECT_EQ(kv::CON.MAXLINES, 42);
  EXPECT_EQ(leads_to, 4);
}

struct OrderCase {
  const char* typed;
  const char* message;  // empty: accepted
  const char* stored;   // CON:ORDER afterwards
};

TEST_F(SetupPages, OrderOfOperationIsCheckedAndCompleted) {
  const std::vector<OrderCase> cases = {
      {"21  ", "", "2134"},
      {" 3 1", "", "3124"},
      {"4", "", "4123"},
      {"4321", "", "4321"},
      {"", "", ""},
      {"1231", "Duplicate Process 1 in Order", "1231"},
      {"12A4", "Invalid Number 0 in Order", "12A4"},
      {"1254", "Invalid Number 5 in Order", "1254"},
      {"1074", "Invalid Number 0 in Order", "1074"},
      {"7", "Invalid Number 7 in Order", "7"},
  };
  for (const OrderCase& tc : cases) {
    SCOPED_TRACE(tc.typed);
    ui::VirtualSession session;
    kv::CON.ORDER = "";
    const bool accepted = std::string_view(tc.message).empty();
    // The order is the seventh field after the six command lines.
    std::vector<int> keys = Join({Tabs(6), Typed(tc.typed), {ui::kTab}});
    if (accepted) keys.push_back(ui::kPgUp);
    rt::Byte leads_to = 0;
    const kvtest::WaitingScreen screen = kvtest::ScreenWhenWaiting(
        [&] { leads_to = RunPage(session, kv::SetupPageArchivers, 5, {std::nullopt, keys}); });
    EXPECT_EQ(kv::CON.ORDER.str(), tc.stored);
    if (accepted) {
      EXPECT_TRUE(screen.text.empty()) << screen.text;
      EXPECT_EQ(leads_to, 4);
    } else {
      EXPECT_TRUE(screen.Shows(tc.message)) << screen.text;
    }
  }
}

TEST_F(SetupPages, RefusedOrderKeepsTheOperatorInTheField) {
  ui::VirtualSession session;
  rt::Byte leads_to = 0;
  ASSERT_NO_THROW(leads_to = RunPage(session, kv::SetupPageArchivers, 5,
                                 {std::nullopt, Join({Tabs(6), Typed("1231"), {ui::kTab, ui::kEnter},
                                                      Typed("42"), {ui::kTab, ui::kPgUp}})}))
      << session->Text();
  EXPECT_EQ(kv::CON.ORDER.str(), "4231");
  EXPECT_EQ(leads_to, 4);
}

struct PasswordCase {
  const char* name;
  rt::Byte check;
  const char* on_failure;
  Script script;
  const char* stored_failure;  // CON:PASSWORDFAIL afterwards, all 11 characters
  const char* move_to;         // CON:PLACEFAILED afterwards
  const char* text_files;      // CON:TEXTFILES afterwards
};

TEST_F(SetupPages, PasswordChoicesFollowTheCheckAndTheChoice) {
  // Tab from the first field twice reaches "Check TIC area password".
  const std::vector<PasswordCase> cases = {
      {"check off at opening: the move directory is still usable", 0, "Move File t",
       {kMoveDirectory, Join({Typed("C:\\BAD"), {kAltB}})}, "Move File t", "C:\\BAD", ""},
      {"completing the check off disables the choice and the directory", 0, "Move File t",
       {std::nullopt, Join({Tabs(3), Typed("X.TXT"), {kAltB}})}, "Move File t", "", "X.TXT"},
      {"switching the check on and Tab go into the choice, Move File to with Tab into the directory", 0, "Skip",
       {std::nullopt, Join({Tabs(2), {' ', ui::kTab, ui::kDown, ui::kDown, ui::kTab}, Typed("C:\\FAILED"), {kAltB}})},
       "Move File t", "C:\\FAILED", ""},
      {"Skip disables the directory", 1, "Move File t",
       {std::nullopt, Join({Tabs(3), {ui::kDown, ui::kTab}, Typed("Y.TXT"), {kAltB}})}, "Skip       ", "", "Y.TXT"},
      {"Delete File disables the directory", 1, "Skip",
       {std::nullopt, Join({Tabs(3), {ui::kDown, ui::kTab}, Typed("Z.TXT"), {kAltB}})}, "Delete File", "", "Z.TXT"},
  };
  for (const PasswordCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    ui::VirtualSession session;
    kv::CON.CHECKTICPASSWORD = tc.check;
    kv::CON.PASSWORDFAIL = tc.on_failure;
    kv::CON.PLACEFAILED = "";
    kv::CON.TEXTFILES = "";
    rt::Byte leads_to = 0;
    ASSERT_NO_THROW(leads_to = RunPage(session, kv::SetupPageTicAndText, 2, tc.script)) << session->Text();
    EXPECT_EQ(std::string(kv::CON.PASSWORDFAIL.view()), tc.stored_failure);
    EXPECT_EQ(kv::CON.PLACEFAILED.str(), tc.move_to);
    EXPECT_EQ(kv::CON.TEXTFILES.str(), tc.text_files);
    EXPECT_EQ(leads_to, 1);
  }
}

struct LookupCase {
  const char* name;
  kv::SetupPage page;
  rt::Byte own;
  rt::FString<132>* field;
  Script script;
  const char* stored;  // the field afterwards
};

TEST_F(SetupPages, F5LooksUpThePathOfTheField) {
  MakeFile("C:/TOOLS/ARC.EXE");
  const std::vector<LookupCase> cases = {
      {"page 2 move directory", kv::SetupPageTicAndText, 2, &kv::CON.PLACEFAILED,
       {kMoveDirectory, {ui::kF5, kAltO, kAltB}}, "C:\\TOOLS"},
      {"page 2 text files", kv::SetupPageTicAndText, 2, &kv::CON.TEXTFILES,
       {kTextFiles, {ui::kF5, kAltO, kAltB}}, "C:\\TOOLS\\ARC.EXE"},
      {"page 3 file added to archives", kv::SetupPageOutputAndArchives, 3, &kv::CON.ADDFILE,
       {kAddFile, {ui::kF5, kAltO, kAltB}}, "C:\\TOOLS\\ARC.EXE"},
      {"page 5 first command", kv::SetupPageArchivers, 5, &kv::CON.PKZIP, {std::nullopt, {ui::kF5, kAltO, kAltB}},
       "C:\\TOOLS\\ARC.EXE"},
      {"page 5 last command", kv::SetupPageArchivers, 5, &kv::CON.LHA_E, {kLhaExtract, {ui::kF5, kAltO, kAltB}},
       "C:\\TOOLS\\ARC.EXE"},
      {"a cancelled lookup keeps the field", kv::SetupPageArchivers, 5, &kv::CON.PKZIP,
       {std::nullopt, {ui::kF5, ui::kEsc, kAltB}}, "C:\\OLD\\PKZIP.EXE"},
      {"F5 in a field without a lookup does nothing", kv::SetupPageOutputAndArchives, 3, &kv::CON.ADDFILE,
       {std::nullopt, {ui::kF5, kAltB}}, "C:\\OLD\\PKZIP.EXE"},
  };
  for (const LookupCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    ui::VirtualSession session;
    ASSERT_TRUE(rt::Dos().SetPath("C:\\TOOLS"));
    *tc.field = "C:\\OLD\\PKZIP.EXE";
    ASSERT_NO_THROW(RunPage(session, tc.page, tc.own, tc.script)) << session->Text();
    EXPECT_EQ(tc.field->str(), tc.stored);
    EXPECT_EQ(session->Pending(), 0u);
  }
}

struct LongValueCase {
  const char* name;
  kv::SetupPage page;
  rt::Byte own;
  rt::FString<132>* field;
  Script script;
  const char* added;  // what the keys append to the stored value
};

TEST_F(SetupPages, ValuesLongerThanTheirFieldAreKeptWhole) {
  // 92 characters: room left at the end of the 132 for what the keys add.
  const std::string stored = "C:\\" + std::string(40, 'A') + "\\" + std::string(40, 'B') + "\\RUN.EXE";
  const std::vector<LongValueCase> cases = {
      {"passed through", kv::SetupPageArchivers, 5, &kv::CON.PKZIP, {std::nullopt, {ui::kTab, kAltB}}, ""},
      {"a 40-wide command line edited at its end", kv::SetupPageArchivers, 5, &kv::CON.PKZIP,
       {std::nullopt, Join({{ui::kEnd}, Typed(" -X"), {ui::kTab, kAltB}})}, " -X"},
      {"a 20-wide directory edited at its end", kv::SetupPageTicAndText, 2, &kv::CON.PLACEFAILED,
       {kMoveDirectory, Join({{ui::kEnd}, Typed("\\Z"), {kAltB}})}, "\\Z"},
      {"a 39-wide entry walked on leaving", kv::SetupPageOutputAndArchives, 3, &kv::CON.ADDTAGLINE,
       {std::nullopt, {ui::kPgDn}}, ""},
      // The picker gets the first 64 characters; cancelling it must not leave them in the field.
      {"a cancelled lookup", kv::SetupPageArchivers, 5, &kv::CON.PKUNZIP,
       {std::nullopt, {ui::kTab, ui::kF5, ui::kEsc, kAltB}}, ""},
  };
  for (const LongValueCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    ui::VirtualSession session;
    kv::CON.CHECKTICPASSWORD = 1;
    kv::CON.PASSWORDFAIL = "Move File t";
    *tc.field = stored;
    ASSERT_NO_THROW(RunPage(session, tc.page, tc.own, tc.script)) << session->Text();
    EXPECT_EQ(tc.field->str(), stored + tc.added);
  }
}

}  // namespace
