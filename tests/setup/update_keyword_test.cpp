// The keyword update form on a virtual screen: the insert series with its recall key, what the
// entries store, the duplicate reports, and the directory made on OK.
#include "setup/update_keyword.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/ui/keys.h"
#include "app/globals.h"
#include "tests/setup/keyed_form_fixture.h"
#include "tests/setup/keyword_table.h"

namespace {

namespace ui = rt::ui;
using kvtest::Join;
using kvtest::kEsc;
using kvtest::kOk;
using kvtest::kPlus;
using kvtest::RecallFields;
using kvtest::kTab;
using kvtest::Typed;

// The table holds one rule: 5 GAME / BOARD, placed in C:\FILES\GAMES.
class UpdateKeywordForm : public kvtest::KeyedFormTest {
 protected:
  void SetUp() override {
    KeyedFormTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(kvtest::CreateKeywordTable(5, "GAME", "BOARD", "C:\\FILES\\GAMES"));
  }
  void TearDown() override {
    kv::KeyFile.Close();
    KeyedFormTest::TearDown();
  }
  // The stored rules in phrase order; KEY is left as it was.
  std::vector<kv::KeyRecord> StoredKeywords() {
    return kvtest::StoredInKeyOrder(kv::KeyFile, kv::KEY, kv::keys::kKeyPhrase);
  }
  // Reads the stored rule with the phrase into KEY, as a browse does before a change or delete.
  void ReadRule(std::string_view phrase) {
    kv::KEY = kv::KeyRecord{};
    kv::KEY.PHRASE = phrase;
    kv::KeyFile.SetToKeyValue(kv::keys::kKeyPhrase);
    ASSERT_TRUE(kv::KeyFile.Next());
    ASSERT_EQ(kv::KEY.PHRASE.str(), phrase);
  }
};

// Order, three phrases, path and listing typed field by field from the Order field.
std::vector<int> Rule(std::string_view order, std::string_view phrase, std::string_view phrase2,
                      std::string_view phrase3, std::string_view path, std::string_view listing) {
  return Join({Typed(order), kTab, Typed(phrase), kTab, Typed(phrase2), kTab, Typed(phrase3), kTab, Typed(path), kTab,
               Typed(listing)});
}

TEST_F(UpdateKeywordForm, InsertSeriesRecallsTheLastAddedRecordFieldByField) {
  const std::vector<int> keys = Join({
      Rule("10", "ARCADE", "DOS", "EGA", "C:\\FILES\\ARCADE", "C:\\FILES\\ARCADE\\FILES.BBS"), kOk,
      // The second record recalls every field of the first but its phrase.
      kPlus, kTab, Typed("PUZZLE"), kTab, RecallFields(4), kOk,
      // The third recalls from the second, not the first.
      Typed("11"), kTab, kPlus, kTab, Typed("WIN"), kTab, kTab, Typed("C:\\FILES\\WIN"), kOk, kEsc});
  RunForm(kv::UpdateKeyword, ui::kIns, keys);

  const std::vector<kv::KeyRecord> stored = StoredKeywords();
  ASSERT_EQ(stored.size(), 4u);
  const kv::KeyRecord& second = stored[2];  // PUZZLE / DOS, after ARCADE and GAME
  const kv::KeyRecord& third = stored[3];   // PUZZLE / WIN
  EXPECT_EQ(stored[0].PHRASE.str(), "ARCADE");
  EXPECT_EQ(second.PHRASE.str(), "PUZZLE");
  EXPECT_EQ(second.ORDER, 10);
  EXPECT_EQ(second.PHRASE2.str(), "DOS");
  EXPECT_EQ(second.PHRASE3.str(), "EGA");
  EXPECT_EQ(second.PATH.str(), "C:\\FILES\\ARCADE");
  EXPECT_EQ(second.LISTING.str(), "C:\\FILES\\ARCADE\\FILES.BBS");
  EXPECT_EQ(third.PHRASE.str(), "PUZZLE");
  EXPECT_EQ(third.ORDER, 11);
  EXPECT_EQ(third.PHRASE2.str(), "WIN");
  EXPECT_EQ(third.PHRASE3.str(), "");
  EXPECT_EQ(third.LISTING.str(), "");
  // The browse finds the last record added as the current one.
  EXPECT_EQ(kv::KEY.PHRASE2.str(), "WIN");
  EXPECT_EQ(kv::KEY.ORDER, 11);
  EXPECT_EQ(ui::LastKey(), ui::kEsc);
}

// With nothing added yet the kept values are blank and 0, so the recall key clears the field.
TEST_F(UpdateKeywordForm, RecallBeforeTheFirstAddBlanksTheField) {
  struct Case {
    const char* name;
    int request;
    std::vector<int> keys;
    std::string phrase;  // KEY after Cancel, which keeps the edits in the buffer
    int order;
  };
  const std::vector<Case> cases = {
      {"insert, phrase", ui::kIns, Join({Typed("7"), kTab, Typed("GAME"), kPlus, kEsc}), "", 7},
      {"insert, order", ui::kIns, Join({Typed("7"), kPlus, kTab, Typed("GAME"), kEsc}), "GAME", 0},
      {"change, phrase", ui::kEnter, Join({kTab, kPlus, kEsc}), "", 5},
      {"change, order", ui::kEnter, Join({kPlus, kEsc}), "GAME", 0},
      // On a button the key recalls nothing and presses nothing: the record is not added.
      {"insert, the Ok button", ui::kIns,
       Join({Typed("7"), kTab, Typed("ARCADE"), kTab, kTab, kTab, Typed("C:\\FILES\\ARCADE"), kTab, kTab, kPlus, kEsc}),
       "ARCADE", 7},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    NewScreen();
    ReadRule("GAME");
    RunForm(kv::UpdateKeyword, tc.request, tc.keys);
    EXPECT_EQ(kv::KEY.PHRASE.str(), tc.phrase);
    EXPECT_EQ(kv::KEY.ORDER, tc.order);
    ASSERT_EQ(StoredKeywords().size(), 1u);
    EXPECT_EQ(StoredKeywords()[0].PHRASE.str(), "GAME") << "Cancel wrote nothing";
  }
}

TEST_F(UpdateKeywordForm, EntriesStoreBlanksAndBarsAndUpperCase) {
  RunForm(kv::UpdateKeyword, ui::kIns,
          Join({Rule("1", " windows |", "  dos", "", "c:\\files\\win", "c:\\files\\win\\files.bbs"), kOk, kEsc}));
  const std::vector<kv::KeyRecord> stored = StoredKeywords();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].PHRASE.str(), " WINDOWS |");
  EXPECT_EQ(stored[0].PHRASE2.str(), "  DOS");
  EXPECT_EQ(stored[0].PATH.str(), "C:\\FILES\\WIN");
  EXPECT_EQ(stored[0].LISTING.str(), "C:\\FILES\\WIN\\FILES.BBS");
}

// OK with a required field blank stops on it and writes nothing.
TEST_F(UpdateKeywordForm, RequiredPhraseAndPathStopTheCompletion) {
  struct Case {
    const char* name;
    std::vector<int> keys;
  };
  // The typing after the first OK lands in the field the completion stopped on.
  const std::vector<Case> cases = {
      {"phrase blank", Join({kOk, Typed("NEWS"), kTab, kTab, kTab, Typed("C:\\NEWS"), kOk, kEsc})},
      {"path blank", Join({kTab, Typed("NEWS"), kOk, Typed("C:\\NEWS"), kOk, kEsc})},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    NewScreen();
    RunForm(kv::UpdateKeyword, ui::kIns, tc.keys);
    const std::vector<kv::KeyRecord> stored = StoredKeywords();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].PHRASE.str(), "NEWS");
    EXPECT_EQ(stored[1].PATH.str(), "C:\\NEWS");
    kv::KeyFile.GetByRecord(2);
    kv::KeyFile.Delete();
  }
}

// One box per unique key that the new record duplicates, phrases first; letter case does not count.
TEST_F(UpdateKeywordForm, DuplicateReportsNameEachDuplicatedKey) {
  const char* kByPhrase = "[ Key:Phrase Key:Phrase2 Key:Phrase3 ]";
  const char* kByOrder = "[ Key:Order Key:Phrase Key:Phrase2 ]";
  struct Case {
    const char* name;
    std::vector<int> rule;
    std::vector<const char*> boxes;  // none: the record is accepted
  };
  const std::vector<Case> cases = {
      {"same phrases, other order", Rule("6", "game", "board", "", "C:\\X", ""), {kByPhrase}},
      {"same order and phrases", Rule("5", "GAME", "BOARD", "", "C:\\X", ""), {kByPhrase, kByOrder}},
      {"same order, phrase and 2nd phrase", Rule("5", "GAME", "BOARD", "CHESS", "C:\\X", ""), {kByOrder}},
      {"existing order, other phrases", Rule("5", "CHESS", "", "", "C:\\X", ""), {}},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    for (size_t shown = 0; shown <= tc.boxes.size(); ++shown) {
      NewScreen();
      // Enter closes the boxes already seen; then the next box, or the form again.
      const std::vector<int> keys = Join({tc.rule, kOk, std::vector<int>(shown, ui::kEnter)});
      const kvtest::WaitingScreen screen = ScreenAfter(kv::UpdateKeyword, ui::kIns, keys);
      if (shown < tc.boxes.size()) {
        EXPECT_TRUE(screen.Shows("This record creates a duplicate key entry")) << screen.text;
        EXPECT_TRUE(screen.Shows(tc.boxes[shown])) << screen.text;
      } else {
        EXPECT_FALSE(screen.Shows("duplicate key entry")) << screen.text;
        EXPECT_TRUE(screen.Shows("Update Sorting Information")) << screen.text;
      }
    }
    const size_t expected = tc.boxes.empty() ? 2u : 1u;
    EXPECT_EQ(StoredKeywords().size(), expected);
    if (expected == 2u) {
      kv::KEY.PHRASE = "CHESS";
      kv::KeyFile.GetByKey(kv::keys::kKeyPhrase);
      kv::KeyFile.Delete();
    }
  }
}

// OK makes the path's directory before anything else, whatever is written; a path DOS could not
// name, or one on a drive not mapped, makes nothing and the record is written all the same.
TEST_F(UpdateKeywordForm, OkMakesThePathDirectoryWhenDosCouldNameIt) {
  const std::vector<kvtest::DirectoryOnOkCase> cases = {
      {"insert", ui::kIns, "C:\\NEWS", true, 2},
      {"insert, one level below an existing one", ui::kIns, "C:\\UPLOAD\\NEWS", true, 2},
      {"insert, long name", ui::kIns, "C:\\NEWSLETTERS", false, 2},
      {"insert, character DOS refuses", ui::kIns, "C:\\NEWS+OLD", false, 2},
      {"insert, drive not mapped", ui::kIns, "Q:\\NEWS", false, 2},
      {"delete", ui::kDel, "C:\\GONE", true, 0},
  };
  CheckDirectoriesOnOk(
      {.form = kv::UpdateKeyword,
       .start_case =
           [] {
             kv::KEY = kv::KeyRecord{};
             kv::KEY.PHRASE = "NEWS";
             if (kv::KeyFile.GetByKey(kv::keys::kKeyPhrase)) kv::KeyFile.Delete();
           },
       .store_path =
           [this](const std::string& path) {
             ReadRule("GAME");
             kv::KEY.PATH = path;
             ASSERT_TRUE(kv::KeyFile.Put());
           },
       .insert_keys = [](const std::string& path) { return Join({Rule("1", "NEWS", "", "", path, ""), kOk, kEsc}); },
       .check_after = [this](const kvtest::DirectoryOnOkCase& tc) { EXPECT_EQ(StoredKeywords().size(), tc.records); }},
      cases);
}

}  // namespace
