// The keyword and TIC-area browses on a virtual screen: the empty table, the keys on the list, the
// list orders with ties and letter case, and the locators.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/ui/keys.h"
#include "app/globals.h"
#include "setup/keyword_browses.h"
#include "setup/tic_area_browse.h"
#include "tests/setup/keyed_form_fixture.h"

namespace {

namespace ui = rt::ui;
using kvtest::Join;
using kvtest::kEsc;
using kvtest::kOk;
using kvtest::kTab;
using kvtest::Typed;

constexpr int kFirstListRow = 5;  // below the frame's top and the two heading lines

class TableBrowseTest : public kvtest::KeyedFormTest {
 protected:
  void SetUp() override {
    KeyedFormTest::SetUp();
    kv::CON = kv::ConRecord{};
    kv::KeywordFilePath = "C:\\KV_Key";
    kv::TicFilePath = "C:\\KV_Tic";
    ASSERT_TRUE(kv::KeyFile.Create());
    ASSERT_TRUE(kv::KeyFile.Open());
    ASSERT_TRUE(kv::TicFile.Create());
    ASSERT_TRUE(kv::TicFile.Open());
  }
  void TearDown() override {
    kv::KeyFile.Close();
    kv::TicFile.Close();
    KeyedFormTest::TearDown();
  }
  void AddKeyword(int order, std::string_view phrase, std::string_view path = "C:\\FILES") {
    kv::KEY = kv::KeyRecord{};
    kv::KEY.ORDER = order;
    kv::KEY.PHRASE = phrase;
    kv::KEY.PATH = path;
    ASSERT_TRUE(kv::KeyFile.Add());
  }
  void AddArea(std::string_view area) {
    kv::TIC = kv::TicRecord{};
    kv::TIC.AREA = area;
    kv::TIC.PATH = "C:\\TIC";
    ASSERT_TRUE(kv::TicFile.Add());
  }
};

struct Browse {
  const char* name;
  void (*run)();
  rt::DataFile* file;
  std::vector<int> new_record;  // typed into the form from its first field
  const char* form_title;
  const char* shown;            // what the list shows of the new record
};

const std::vector<Browse>& AllBrowses() {
  static const std::vector<Browse> browses = {
      {"by phrase", kv::BrowseKeywordsByPhrase, &kv::KeyFile, Join({kTab, Typed("NEWS"), kTab, kTab, kTab, Typed("C:\\NEWS")}),
       "Update Sorting Information", "NEWS"},
      {"by order", kv::BrowseKeywordsByOrder, &kv::KeyFile, Join({kTab, Typed("NEWS"), kTab, kTab, kTab, Typed("C:\\NEWS")}),
       "Update Sorting Information", "NEWS"},
      {"by path", kv::BrowseKeywordsByPath, &kv::KeyFile, Join({kTab, Typed("NEWS"), kTab, kTab, kTab, Typed("C:\\NEWS")}),
       "Update Sorting Information", "NEWS"},
      {"TIC areas", kv::BrowseTicAreas, &kv::TicFile, Typed("NEWS"), "Update TIC Information", "NEWS"},
  };
  return browses;
}

const int kAltC = ui::AltKey('C');

// An empty table asks for a first record at once; cancelling without one closes the browse.
TEST_F(TableBrowseTest, EmptyTableOpensTheFormAtOnce) {
  for (const Browse& browse : AllBrowses()) {
    SCOPED_TRACE(browse.name);
    NewScreen();
    const kvtest::WaitingScreen form = ScreenAfter(browse.run, 0, {});
    EXPECT_TRUE(form.Shows(browse.form_title)) << form.text;
    EXPECT_TRUE(form.Shows("Record will be added")) << form.text;

    NewScreen();
    RunForm(browse.run, 0, kEsc);
    EXPECT_EQ(browse.file->Records(), 0u);

    // Added and cancelled: the list shows the record and Change opens it.
    NewScreen();
    const kvtest::WaitingScreen changing = ScreenAfter(browse.run, 0, Join({browse.new_record, kOk, kEsc, {kAltC}}));
    EXPECT_TRUE(changing.Shows("Record will be changed")) << changing.text;
    NewScreen();
    const kvtest::WaitingScreen listed = ScreenAfter(browse.run, 0, {});
    EXPECT_NE(listed.Row(kFirstListRow).find(browse.shown), std::string::npos) << listed.text;
    EXPECT_FALSE(listed.Shows("Record will be added")) << listed.text;
    browse.file->SetToStart();
    while (browse.file->Next()) browse.file->Delete();
  }
}

TEST_F(TableBrowseTest, DeletingTheLastRecordOpensTheFormAndCancelClosesTheBrowse) {
  for (const Browse& browse : AllBrowses()) {
    SCOPED_TRACE(browse.name);
    if (browse.file == &kv::KeyFile) AddKeyword(1, "ONLY"); else AddArea("ONLY");
    NewScreen();
    const kvtest::WaitingScreen form = ScreenAfter(browse.run, 0, Join({{ui::kDel}, kOk}));
    EXPECT_TRUE(form.Shows("Record will be added")) << form.text;
    EXPECT_EQ(browse.file->Records(), 0u);
    NewScreen();
    if (browse.file == &kv::KeyFile) AddKeyword(1, "ONLY"); else AddArea("ONLY");
    RunForm(browse.run, 0, Join({{ui::kDel}, kOk, kEsc}));
  }
}

TEST_F(TableBrowseTest, KeysOnTheListOpenTheForm) {
  struct Case {
    const char* name;
    int key;
    const char* action;
  };
  const std::vector<Case> cases = {
      {"Ins", ui::kIns, "Record will be added"},
      {"Del", ui::kDel, "Select OK to delete"},
      {"Enter", ui::kEnter, "Record will be changed"},
      {"Ctrl+Enter", ui::kCtrlEnter, "Record will be changed"},
  };
  AddKeyword(1, "ONE");
  AddArea("ONE");
  for (const Browse& browse : AllBrowses()) {
    for (const Case& tc : cases) {
      SCOPED_TRACE(std::string(browse.name) + ", " + tc.name);
      NewScreen();
      const kvtest::WaitingScreen form = ScreenAfter(browse.run, 0, {tc.key});
      EXPECT_TRUE(form.Shows(browse.form_title)) << form.text;
      EXPECT_TRUE(form.Shows(tc.action)) << form.text;
      if (tc.key != ui::kIns) {
        EXPECT_TRUE(form.Shows("ONE")) << form.text;
      }
    }
  }
}

TEST_F(TableBrowseTest, DownThenChangeOpensTheNextRecord) {
  for (const char* phrase : {"ALPHA", "BRAVO", "CHARLIE"}) AddKeyword(1, phrase);
  for (const char* area : {"ALPHA", "BRAVO", "CHARLIE"}) AddArea(area);
  for (const Browse& browse : AllBrowses()) {
    SCOPED_TRACE(browse.name);
    NewScreen();
    const kvtest::WaitingScreen form = ScreenAfter(browse.run, 0, {ui::kDown, ui::kEnter});
    EXPECT_TRUE(form.Shows("Record will be changed")) << form.text;
    EXPECT_EQ(browse.file == &kv::KeyFile ? kv::KEY.PHRASE.str() : kv::TIC.AREA.str(), "BRAVO") << form.text;
  }
}

// The keyword lines are wider than the list, so its bottom row is the sideways scroll bar: the page is
// one line shorter, and Down past its last line scrolls instead of moving under the bar.
TEST_F(TableBrowseTest, TheHighlightNeverGoesUnderTheScrollBar) {
  for (int n = 1; n <= 20; ++n) AddKeyword(n, "P" + std::string(n < 10 ? "0" : "") + std::to_string(n));
  const kvtest::WaitingScreen opened = ScreenAfter(kv::BrowseKeywordsByOrder, 0, {});
  EXPECT_TRUE(opened.Shows("P14")) << opened.text;
  EXPECT_FALSE(opened.Shows("P15")) << opened.text;
  NewScreen();
  std::vector<int> downs(14, ui::kDown);
  const kvtest::WaitingScreen scrolled = ScreenAfter(kv::BrowseKeywordsByOrder, 0, downs);
  EXPECT_TRUE(scrolled.Shows("P15")) << scrolled.text;
  EXPECT_FALSE(scrolled.Shows("P01")) << scrolled.text;
}

// Ties fall to the key's later components; letter case plays no part.
TEST_F(TableBrowseTest, ListOrdersBreakTiesByTheLaterComponentsIgnoringCase) {
  AddKeyword(5, "beta", "c:\\b");
  AddKeyword(5, "ALPHA", "C:\\A");
  AddKeyword(3, "Zulu", "C:\\B");
  struct Case {
    const char* name;
    void (*run)();
    std::vector<const char*> lines;
  };
  const std::vector<Case> cases = {
      {"by phrase", kv::BrowseKeywordsByPhrase, {"ALPHA", "beta", "Zulu"}},
      {"by order", kv::BrowseKeywordsByOrder, {"Zulu", "ALPHA", "beta"}},
      {"by path", kv::BrowseKeywordsByPath, {"ALPHA", "Zulu", "beta"}},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    NewScreen();
    const kvtest::WaitingScreen screen = ScreenAfter(tc.run, 0, {});
    for (size_t n = 0; n < tc.lines.size(); ++n) {
      EXPECT_NE(screen.Row(kFirstListRow + static_cast<int>(n)).find(tc.lines[n]), std::string::npos) << screen.text;
    }
  }
}

// Typed on the list, the text goes to the locator; leaving it starts the page at the first record
// at or after it, letter case ignored.
TEST_F(TableBrowseTest, LocatorStartsThePageAtTheTypedValue) {
  for (int n = 1; n <= 40; ++n) {
    char phrase[8];
    char path[16];
    std::snprintf(phrase, sizeof phrase, "P%02d", n);
    std::snprintf(path, sizeof path, "C:\\D%02d", n);
    AddKeyword(n, phrase, path);
    AddArea(std::string(n <= 20 ? "B" : "F") + phrase);
  }
  struct Case {
    const char* name;
    void (*run)();
    const char* typed;
    const char* first;
    const char* not_shown;
  };
  const std::vector<Case> cases = {
      {"by phrase", kv::BrowseKeywordsByPhrase, "p1", "P10", "P09"},
      {"by order", kv::BrowseKeywordsByOrder, "12", "P12", "P11"},
      {"by path", kv::BrowseKeywordsByPath, "c:\\d15", "P15", "P14"},
      {"TIC areas, lower case", kv::BrowseTicAreas, "f", "FP21", "BP20"},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    NewScreen();
    const kvtest::WaitingScreen screen = ScreenAfter(tc.run, 0, Join({Typed(tc.typed), {ui::kEnter}}));
    EXPECT_NE(screen.Row(kFirstListRow).find(tc.first), std::string::npos) << screen.text;
    EXPECT_FALSE(screen.Shows(tc.not_shown)) << screen.text;
  }
}

// Entered with the lookup request, a browse starts at the caller's record and hands back the
// highlighted one with Enter, or nothing with Exit.
TEST_F(TableBrowseTest, SelectModeStartsAtTheCallersRecordAndHandsBackTheChoice) {
  for (const char* phrase : {"ALPHA", "BRAVO", "CHARLIE"}) AddKeyword(1, phrase);
  struct Case {
    const char* name;
    std::vector<int> keys;
    int last_key;
    const char* phrase;  // in KEY afterwards
  };
  const std::vector<Case> cases = {
      {"Enter chooses", {ui::kEnter}, ui::kEnter, "BRAVO"},
      {"Down, then Enter", {ui::kDown, ui::kEnter}, ui::kEnter, "CHARLIE"},
      {"Up, then Enter", {ui::kUp, ui::kEnter}, ui::kEnter, "ALPHA"},
      {"the Select button", {ui::AltKey('S')}, ui::kEnter, "BRAVO"},
      {"Ctrl+Enter changes instead", {ui::kCtrlEnter, ui::kEsc, ui::kEsc}, ui::kEsc, ""},
      {"Exit", {ui::kEsc}, ui::kEsc, ""},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    NewScreen();
    kv::KEY = kv::KeyRecord{};
    kv::KEY.PHRASE = "BRAVO";
    RunForm(kv::BrowseKeywordsByPhrase, ui::kSelectRequest, tc.keys);
    EXPECT_EQ(ui::LastKey(), tc.last_key);
    EXPECT_EQ(kv::KEY.PHRASE.str(), tc.phrase);
  }
  // From the menu Select stays disabled: its hot letter does nothing, Exit leaves.
  NewScreen();
  RunForm(kv::BrowseKeywordsByPhrase, 0, {ui::AltKey('S'), ui::kEsc});
}

}  // namespace
