// The TIC-area update form on a virtual screen: the default listing and the path's trailing "\",
// blank and case-differing areas, the password's case, the recall key, the directory made on OK.
#include "setup/update_tic_area.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/ui/keys.h"
#include "app/globals.h"
#include "tests/setup/keyed_form_fixture.h"

namespace {

namespace ui = rt::ui;
using kvtest::Join;
using kvtest::kEsc;
using kvtest::kOk;
using kvtest::kPlus;
using kvtest::RecallFields;
using kvtest::kTab;
using kvtest::Typed;

const std::vector<int> kSpace = {' '};

// The table holds one area, stored in mixed case as an import could leave it: "Area9".
class UpdateTicAreaForm : public kvtest::KeyedFormTest {
 protected:
  void SetUp() override {
    KeyedFormTest::SetUp();
    kv::CON = kv::ConRecord{};
    kv::CON.FORMAT = "L";
    kv::TicFilePath = "C:\\KV_Tic";
    ASSERT_TRUE(kv::TicFile.Create());
    ASSERT_TRUE(kv::TicFile.Open());
    kv::TIC = kv::TicRecord{};
    kv::TIC.AREA = "Area9";
    kv::TIC.PATH = "C:\\FILES\\AREA9";
    kv::TIC.LISTING = "D:\\LISTS\\AREA9.BBS";
    ASSERT_TRUE(kv::TicFile.Add());
    kv::TIC = kv::TicRecord{};
  }
  void TearDown() override {
    kv::TicFile.Close();
    KeyedFormTest::TearDown();
  }
  // The stored areas in area order; TIC is left as it was.
  std::vector<kv::TicRecord> StoredAreas() {
    return kvtest::StoredInKeyOrder(kv::TicFile, kv::TIC, kv::keys::kTicArea);
  }
  // The stored area, read into TIC as a browse does before a change or delete.
  void ReadArea(std::string_view area) {
    kv::TIC = kv::TicRecord{};
    kv::TIC.AREA = area;
    ASSERT_TRUE(kv::TicFile.GetByKey(kv::keys::kTicArea));
  }
  // Removes every area but the fixture's, so that the cases of a table start alike.
  void KeepOnlyTheFixtureArea() {
    kv::TicFile.SetToStart();
    while (kv::TicFile.Next()) {
      if (!(kv::TIC.AREA.str() == "Area9")) kv::TicFile.Delete();
    }
  }
};

TEST_F(UpdateTicAreaForm, LongLineFormatDefaultsTheListingToThePathsFilesBbs) {
  struct Case {
    const char* name;
    const char* format;
    int request;
    std::vector<int> keys;  // from the Area field (insert) or the record read (change)
    const char* area;
    const char* path;
    const char* listing;
  };
  const std::vector<Case> cases = {
      {"long line", "L", ui::kIns, Join({Typed("AREA1"), kTab, Typed("c:\\files\\area1\\"), kTab, kOk, kEsc}), "AREA1",
       "C:\\FILES\\AREA1", "C:\\FILES\\AREA1\\FILES.BBS"},
      {"long line, OK from the path", "L", ui::kIns, Join({Typed("AREA1"), kTab, Typed("C:\\FILES\\AREA1\\"), kOk, kEsc}),
       "AREA1", "C:\\FILES\\AREA1", "C:\\FILES\\AREA1\\FILES.BBS"},
      {"PCBoard", "P", ui::kIns, Join({Typed("AREA1"), kTab, Typed("C:\\FILES\\AREA1\\"), kTab, kOk, kEsc}), "AREA1",
       "C:\\FILES\\AREA1", ""},
      {"blank path", "L", ui::kIns, Join({Typed("AREA1"), kTab, kTab, kOk, kEsc}), "AREA1", "", "\\FILES.BBS"},
      {"drive root", "L", ui::kIns, Join({Typed("AREA1"), kTab, Typed("C:\\"), kTab, kOk, kEsc}), "AREA1", "C:",
       "C:\\FILES.BBS"},
      {"only one trailing backslash goes", "P", ui::kIns, Join({Typed("AREA1"), kTab, Typed("C:\\A\\\\"), kOk, kEsc}),
       "AREA1", "C:\\A\\", ""},
      {"a listing already there is kept", "L", ui::kEnter, Join({kTab, {ui::kEnd}, Typed("\\"), kTab, kOk}), "AREA9",
       "C:\\FILES\\AREA9", "D:\\LISTS\\AREA9.BBS"},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    NewScreen();
    KeepOnlyTheFixtureArea();
    kv::CON.FORMAT = tc.format;
    if (tc.request == ui::kEnter) ReadArea("AREA9");
    RunForm(kv::UpdateTicArea, tc.request, tc.keys);
    ReadArea(tc.area);
    EXPECT_EQ(kv::TIC.PATH.str(), tc.path);
    EXPECT_EQ(kv::TIC.LISTING.str(), tc.listing);
  }
}

// No field is required, so one area may be blank; areas are unique whatever their letter case.
TEST_F(UpdateTicAreaForm, DuplicateAreasAreRefusedWhateverTheirCase) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    bool refused;
    size_t areas;
  };
  const std::vector<Case> cases = {
      {"a blank area is added", Join({kOk}), false, 2},
      {"the second blank area is refused", Join({kOk, kOk}), true, 2},
      {"an area differing only in case", Join({Typed("area9"), kOk}), true, 1},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    NewScreen();
    KeepOnlyTheFixtureArea();
    const kvtest::WaitingScreen screen = ScreenAfter(kv::UpdateTicArea, ui::kIns, tc.keys);
    EXPECT_EQ(screen.Shows("This record creates a duplicate key entry"), tc.refused) << screen.text;
    EXPECT_EQ(screen.Shows("[ Tic:Area ]"), tc.refused) << screen.text;
    EXPECT_EQ(StoredAreas().size(), tc.areas);
  }
}

TEST_F(UpdateTicAreaForm, PasswordAndForwardPathKeepTheirCase) {
  RunForm(kv::UpdateTicArea, ui::kIns,
          Join({Typed("net1"), kTab, Typed("c:\\net1"), kTab, kTab, Typed("Secret"), kTab, kSpace, kTab,
                Typed("d:\\Out\\net1"), kOk, kEsc}));
  ReadArea("NET1");
  EXPECT_EQ(kv::TIC.AREA.str(), "NET1");
  EXPECT_EQ(kv::TIC.PATH.str(), "C:\\NET1");
  EXPECT_EQ(kv::TIC.PASSWORD.str(), "Secret");
  EXPECT_EQ(kv::TIC.FORWARD, 1);
  EXPECT_EQ(kv::TIC.FORWARDPATH.str(), "d:\\Out\\net1");
}

TEST_F(UpdateTicAreaForm, InsertSeriesRecallsTheLastAddedAreaFieldByFieldWithTheForwardBox) {
  const std::vector<int> first = Join({Typed("NET1"), kTab, Typed("C:\\NET1"), kTab, {ui::kEnd}, Typed("X"), kTab,
                                       Typed("pw"), kTab, kSpace, kTab, Typed("D:\\OUT"), kOk});
  const std::vector<int> second = Join({Typed("NET2"), kTab, RecallFields(5), kOk});
  RunForm(kv::UpdateTicArea, ui::kIns, Join({first, second, kEsc}));
  // The browse finds the second area as the current one.
  EXPECT_EQ(kv::TIC.AREA.str(), "NET2");
  ReadArea("NET2");
  EXPECT_EQ(kv::TIC.PATH.str(), "C:\\NET1");
  EXPECT_EQ(kv::TIC.LISTING.str(), "C:\\NET1\\FILES.BBSX");
  EXPECT_EQ(kv::TIC.PASSWORD.str(), "pw");
  EXPECT_EQ(kv::TIC.FORWARD, 1);
  EXPECT_EQ(kv::TIC.FORWARDPATH.str(), "D:\\OUT");
}

// In change mode nothing was added, so the recall key blanks the field and unchecks the box.
TEST_F(UpdateTicAreaForm, RecallInChangeModeBlanks) {
  ReadArea("AREA9");
  kv::TIC.FORWARD = 1;
  ASSERT_TRUE(kv::TicFile.Put());
  RunForm(kv::UpdateTicArea, ui::kEnter, Join({kTab, kPlus, kTab, kTab, kTab, kPlus, kOk}));
  ReadArea("AREA9");
  EXPECT_EQ(kv::TIC.PATH.str(), "");
  EXPECT_EQ(kv::TIC.FORWARD, 0);
  EXPECT_EQ(kv::TIC.LISTING.str(), "D:\\LISTS\\AREA9.BBS");
}

// The area's path is made on OK, also for a delete; the forward path never is.
TEST_F(UpdateTicAreaForm, OkMakesTheAreaDirectoryWhenDosCouldNameIt) {
  const std::vector<kvtest::DirectoryOnOkCase> cases = {
      {"insert", ui::kIns, "C:\\NET1", true, 2},
      {"insert, long name", ui::kIns, "C:\\NETWORKONE", false, 2},
      {"delete", ui::kDel, "C:\\GONE", true, 0},
  };
  CheckDirectoriesOnOk(
      {.form = kv::UpdateTicArea,
       .start_case = [this] { KeepOnlyTheFixtureArea(); },
       .store_path =
           [this](const std::string& path) {
             ReadArea("AREA9");
             kv::TIC.PATH = path;
             ASSERT_TRUE(kv::TicFile.Put());
           },
       .insert_keys =
           [](const std::string& path) {
             return Join({Typed("NET1"), kTab, Typed(path), kTab, kTab, kTab, kTab, Typed("C:\\FWD"), kOk, kEsc});
           },
       .check_after =
           [this](const kvtest::DirectoryOnOkCase& tc) {
             EXPECT_FALSE(HostExists("C:/FWD"));
             EXPECT_EQ(StoredAreas().size(), tc.records);
           }},
      cases);
}

}  // namespace
