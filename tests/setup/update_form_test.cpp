// The update-form protocol with a forked process as the other station: changes, holds and deletes by
// the other station, a failed write, the request key, and the insert series of a keyed form.
#include "setup/update_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/errors.h"
#include "runtime/ui/input.h"
#include "runtime/ui/keys.h"
#include "app/globals.h"
#include "app/messages.h"
#include "setup/setup_general.h"
#include "tests/setup/key_script.h"
#include "tests/setup/keyword_table.h"
#include "tests/setup/setup_form_fixture.h"
#include "tests/support/screen_helper.h"
#include "tests/support/station.h"

namespace {

namespace ui = rt::ui;

using kvtest::Join;
using kvtest::kAltO;
using kvtest::Typed;

// The other station, with its own CON buffer: open shared; hold and read record arg; put the
// record read with a new processing directory; delete it; release the hold.
class Station : public kvtest::Station {
 public:
  enum Op : char { kOpen = 'o', kHold = 'h', kPut = 'p', kDelete = 'd', kRelease = 'r' };

  // The base class gets Serve as the function that the other process runs.
  Station() : kvtest::Station(Serve) {}

 private:
  // The record buffer is local, so what this station reads or changes never touches the CON buffer
  // that the form under test is editing. The file has the same declaration and path as the form's,
  // which is what makes the two stations meet on the same records.
  static void Serve(kvtest::Station& self) {
    kv::ConRecord buffer{};
    rt::DataFile file(kv::ConDecl(), &buffer, [] { return kv::ConfigFilePath.view(); });
    self.Answer([&](const kvtest::StationCommand& command) {
      switch (command.op) {
        case kOpen: file.Open(); break;
        case kHold:
          // The hold is asked for before the read, so that it applies to the record being read.
          file.Hold(0);
          file.GetByRecord(static_cast<uint32_t>(command.arg));
          break;
        case kPut:
          // Only the directory changes; the other fields keep what the last kHold read. Put and
          // delete take no record number, so a kHold has to come first to choose the record.
          buffer.PROCESSDIR = command.text;
          file.Put();
          break;
        case kDelete: file.Delete(); break;
        case kRelease: file.Release(); break;
      }
    });
  }
};

class UpdateFormProtocol : public kvtest::SetupFormTest {
 protected:
  // The other station acts in the first completion of the pages (after the operator's OK, before
  // the form verifies); round n of the completion runs moves[n - 1].
  void OtherStationActs(std::vector<std::function<void()>> moves) {
    // The moves usually capture locals of the running test by reference, so a test that loops has
    // to set them again for each pass, before it runs the form.
    moves_ = std::move(moves);
    round_ = 0;
    kvtest::PageAction() = [this](int page, rt::Byte) {
      // Reacting to one page only counts each completion as one round, however many pages take
      // part in it.
      if (page != 2) return;
      // Rounds beyond the list, and empty entries in it, let the completion pass undisturbed.
      if (round_ < moves_.size() && moves_[round_]) moves_[round_]();
      ++round_;
    };
  }
  // Queues all keys first and then runs the form until it waits for more input, which gives the
  // screen as the operator would see it at that point.
  kvtest::WaitingScreen ScreenAt(const std::vector<int>& keys) {
    for (int key : keys) session_->Key(key);
    return kvtest::ScreenWhenWaiting([] { kv::UpdateSetupGeneral(kvtest::StandInPages); });
  }
  // For key sequences that close the form. The check on pending keys catches a form that closed
  // too early and left part of the sequence unread.
  void RunForm(const std::vector<int>& keys) {
    for (int key : keys) session_->Key(key);
    ASSERT_NO_THROW(kv::UpdateSetupGeneral(kvtest::StandInPages)) << session_->Text();
    EXPECT_EQ(session_->Pending(), 0u);
  }

  std::vector<std::function<void()>> moves_;
  size_t round_ = 0;
};

// Types a new processing directory over the stored C:\OLD and presses OK. A test can thus tell by
// the value who won: C:\OLD for nobody, C:\MINE1 for this form, another one for the other station.
const std::vector<int> kEditAndOk = Join({Typed("C:\\MINE1"), {kAltO}});

TEST_F(UpdateFormProtocol, ChangedByAnotherStationShowsItsValuesAndTheSecondOkStoresThem) {
  // The first pass stops at the message to read it; the second starts afresh and goes on to the
  // end of the form.
  for (bool to_the_end : {false, true}) {
    SCOPED_TRACE(to_the_end ? "second OK" : "the message");
    StoreConfiguration();
    Station other;
    ASSERT_EQ(other.Run(Station::kOpen), 0);
    // Starts at -1 so that the check for 0 also fails if the second completion never took place.
    int hold_while_editing = -1;
    OtherStationActs({[&] {
                        EXPECT_EQ(other.Run(Station::kHold, 1), 0);
                        EXPECT_EQ(other.Run(Station::kPut, 0, "C:\\THEIRS"), 0);
                      },
                      [&] {
                        // Trying the hold from the other station shows whether the form still has
                        // the record locked while the operator looks at the new values. The
                        // release after it lets the second OK write.
                        hold_while_editing = other.Run(Station::kHold, 1);
                        other.Run(Station::kRelease);
                      }});
    if (!to_the_end) {
      const kvtest::WaitingScreen screen = ScreenAt(kEditAndOk);
      EXPECT_TRUE(screen.Shows("The Record was changed by another station")) << screen.text;
      EXPECT_TRUE(screen.Shows("your screen now reflects the changed data")) << screen.text;
      EXPECT_NE(screen.Row(8).find("C:\\THEIRS"), std::string::npos) << screen.text;
    } else {
      // Enter closes the message, and Alt-O is the second OK.
      RunForm(Join({kEditAndOk, {ui::kEnter, kAltO}}));
      EXPECT_EQ(hold_while_editing, 0) << "the form kept its hold after the message";
      // The form had replaced the operator's C:\MINE1 with the values of the other station, so the
      // second OK stores those.
      EXPECT_EQ(Stored().PROCESSDIR.str(), "C:\\THEIRS");
    }
    kv::ConFile.Close();
  }
}

TEST_F(UpdateFormProtocol, HeldByAnotherStationReportsTheLockAndOkRetriesWithTheEdits) {
  struct Case {
    const char* name;
    // The keys that follow kEditAndOk, starting with the Enter that closes the message.
    std::vector<int> after_message;  // none: the message itself is checked
    std::string stored;
  };
  // In the last case the first Enter closes the message and the second presses the selected
  // button. That is Cancel, so there is no second completion, the other station never releases its
  // hold, and C:\OLD stays.
  const std::vector<Case> cases = {
      {"the message", {}, ""},
      {"OK retries and stores the edits", {ui::kEnter, kAltO}, "C:\\MINE1"},
      {"Cancel is selected", {ui::kEnter, ui::kEnter}, "C:\\OLD"},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    StoreConfiguration();
    Station other;
    ASSERT_EQ(other.Run(Station::kOpen), 0);
    // The record is held but not changed, so the form has to report a lock and not a change. The
    // release comes in the second completion, just in time for the retry.
    OtherStationActs({[&] { EXPECT_EQ(other.Run(Station::kHold, 1), 0); },
                      [&] { EXPECT_EQ(other.Run(Station::kRelease), 0); }});
    if (tc.after_message.empty()) {
      const kvtest::WaitingScreen screen = ScreenAt(kEditAndOk);
      for (const char* line : {"The Record is locked by another workstation", "when you return to the entry FORM choose OK",
                               "to try the update again, or CANCEL to abort"}) {
        EXPECT_TRUE(screen.Shows(line)) << line << "\n" << screen.text;
      }
    } else {
      RunForm(Join({kEditAndOk, tc.after_message}));
      EXPECT_EQ(Stored().PROCESSDIR.str(), tc.stored);
      // The buffer has to agree with the file in both outcomes: with the edits after a successful
      // retry, with the old values after Cancel.
      EXPECT_EQ(kv::CON.PROCESSDIR.str(), tc.stored);
    }
    kv::ConFile.Close();
  }
}

TEST_F(UpdateFormProtocol, DeletedByAnotherStationClosesTheFormWithoutWriting) {
  for (bool to_the_end : {false, true}) {
    SCOPED_TRACE(to_the_end ? "the form closes" : "the message");
    // A second record is needed because verifying a deleted record can land on its neighbour,
    // which must be neither overwritten nor left held.
    StoreConfiguration({"C:\\OLD", "C:\\SECOND"});
    Station other;
    ASSERT_EQ(other.Run(Station::kOpen), 0);
    OtherStationActs({[&] {
      EXPECT_EQ(other.Run(Station::kHold, 1), 0);
      EXPECT_EQ(other.Run(Station::kDelete), 0);
    }});
    if (!to_the_end) {
      const kvtest::WaitingScreen screen = ScreenAt(kEditAndOk);
      EXPECT_TRUE(screen.Shows("The Record was deleted by another station.")) << screen.text;
    } else {
      RunForm(Join({kEditAndOk, {ui::kEnter}}));
      EXPECT_EQ(kv::ConFile.Records(), 1u);
      // Record numbers do not move up after a delete: the survivor is still record 2, though
      // Records() now counts 1.
      EXPECT_EQ(Stored(2).PROCESSDIR.str(), "C:\\SECOND");
      EXPECT_EQ(kv::CON.PROCESSDIR.str(), "C:\\OLD");
      // The neighbour that the verification read under its hold is free again.
      EXPECT_EQ(other.Run(Station::kHold, 2), 0);
    }
    kv::ConFile.Close();
  }
}

// A file this station may only read refuses the write: the report, then Cancel is the only way on.
TEST_F(UpdateFormProtocol, FailedWriteReportsAndLeavesOnlyCancel) {
  for (bool to_the_end : {false, true}) {
    SCOPED_TRACE(to_the_end ? "Cancel" : "the report");
    StoreConfiguration();
    // Opening read only before the form runs lets it read and show the record, so that the failure
    // comes with the write itself.
    ASSERT_TRUE(kv::ConFile.Open(0x40));
    if (!to_the_end) {
      const kvtest::WaitingScreen screen = ScreenAt(kEditAndOk);
      for (const char* line : {"Error attempting to CHANGE Record", "The file: Configuration could not be updated",
                               "Code:5: Access Denied"}) {
        EXPECT_TRUE(screen.Shows(line)) << line << "\n" << screen.text;
      }
    } else {
      // OK, typing and Tab do nothing any more; Enter presses the selected Cancel.
      RunForm(Join({kEditAndOk, {ui::kEnter, kAltO, 'X', ui::kTab, ui::kEnter}}));
      EXPECT_EQ(Stored().PROCESSDIR.str(), "C:\\OLD");
      EXPECT_EQ(kv::CON.PROCESSDIR.str(), "C:\\OLD");
    }
    kv::ConFile.Close();
  }
}

// A bare form over CON as a browse would call one: the request comes from the last key code.
class RequestKey : public kvtest::SetupFormTest {
 protected:
  // Queues the keys, reads record 1 into CON and runs the form with the request as last key.
  // before_write runs on OK ahead of the write, which is where the other station gets its turn.
  // The result tells whether the form wrote or deleted anything.
  bool RunBareForm(int request, const std::vector<int>& keys, std::function<void()> before_write = {}) {
    for (int key : keys) session_->Key(key);
    kv::UpdateForm form({.file = &kv::ConFile, .change_text = "Record will be changed",
                         .ok_caption = "&Ok", .cancel_caption = "&Cancel"});
    ui::WindowDecl decl{.frame = ui::Frame::kNone};
    // The entries are bound to variables by address, so form has to outlive window; it is declared
    // first for that reason too.
    decl.controls = {ui::Entry(4, 26, "s30", &form.action_text).DisplayOnly(),
                     ui::Entry(8, 36, "s40", &kv::CON.PROCESSDIR), ui::Button(23, 40, "   &Ok   "),
                     ui::Button(23, 60, "  &Cancel  ").Key(ui::kEsc)};
    ui::Window window(decl);
    kv::CheckOpenFile(kv::ConFile);
    kv::ConFile.GetByRecord(1);
    // Set after the window is built and the record read, immediately before the form takes its
    // request from it.
    ui::SetLastKey(request);
    kv::UpdateFormHooks hooks;
    hooks.prepare_ok = std::move(before_write);
    // Fields are looked up by caption or by the address of the bound variable. The blanks that pad
    // the captions in the window do not matter to the lookup.
    hooks.delete_fields = {window.FieldNumber("&Ok"), window.FieldNumber("&Cancel")};
    hooks.action_field = window.FieldNumber(&form.action_text);
    form.Run(window, hooks);
    shown_action_ = form.action_text.str();
    return form.Written();
  }
  std::string shown_action_;
};

TEST_F(RequestKey, AnyOtherKeyShowsTheRecordAndOkWritesNothing) {
  // None of these keys stands for insert, change or delete, so the action text stays empty and OK
  // closes the form without a write.
  for (int request : {ui::kF10, ui::kTab, static_cast<int>('x')}) {
    SCOPED_TRACE(request);
    StoreConfiguration();
    EXPECT_FALSE(RunBareForm(request, kEditAndOk));
    EXPECT_EQ(session_->Pending(), 0u);
    EXPECT_EQ(shown_action_, "");
    EXPECT_EQ(Stored().PROCESSDIR.str(), "C:\\OLD");
    EXPECT_EQ(kv::CON.PROCESSDIR.str(), "C:\\MINE1") << "a keyed form leaves its edits in the buffer";
    kv::ConFile.Close();
  }
  // The counter-check: the same typing with Enter as request does store the edit, so the refusals
  // above come from the request and not from the keys.
  StoreConfiguration();
  EXPECT_TRUE(RunBareForm(ui::kEnter, kEditAndOk));
  EXPECT_EQ(shown_action_, "    Record will be changed");
  EXPECT_EQ(Stored().PROCESSDIR.str(), "C:\\MINE1");
}

// A delete does not look at the contents, but never deletes a neighbour of a record already gone.
TEST_F(RequestKey, DeleteRemovesTheRecordUnlessAnotherStationDidFirst) {
  struct Case {
    const char* name;
    // Null when nobody interferes; before_write tests it, since calling an empty std::function
    // throws.
    std::function<void(Station&)> other_station;
    std::vector<std::string> left;  // processing directories of the records left
    bool deleted;                   // this form deleted a record
  };
  const std::vector<Case> cases = {
      {"nobody else", nullptr, {"C:\\SECOND"}, true},
      {"changed by the other station", [](Station& other) {
         EXPECT_EQ(other.Run(Station::kHold, 1), 0);
         EXPECT_EQ(other.Run(Station::kPut, 0, "C:\\THEIRS"), 0);
       }, {"C:\\SECOND"}, true},
      {"deleted by the other station", [](Station& other) {
         EXPECT_EQ(other.Run(Station::kHold, 1), 0);
         EXPECT_EQ(other.Run(Station::kDelete), 0);
       }, {"C:\\SECOND"}, false},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    StoreConfiguration({"C:\\OLD", "C:\\SECOND"});
    Station other;
    ASSERT_EQ(other.Run(Station::kOpen), 0);
    const auto before_write = [&] {
      if (tc.other_station) tc.other_station(other);
    };
    // The X typed before OK shows that a delete takes no input for the fields: it neither gets in
    // the way nor stays pending.
    EXPECT_EQ(RunBareForm(ui::kDel, {'X', kAltO}, before_write), tc.deleted);
    EXPECT_EQ(session_->Pending(), 0u);
    EXPECT_EQ(shown_action_, "      Select OK to delete");
    std::vector<std::string> left;
    for (uint32_t record = 1; record <= 2; ++record) {
      const std::string dir = Stored(record).PROCESSDIR.str();
      // A deleted record number reads back with a blank directory and is left out. With record 1
      // gone and record 2 intact, left is just C:\SECOND.
      if (!dir.empty()) left.push_back(dir);
    }
    EXPECT_EQ(left, tc.left);
    kv::ConFile.Close();
  }
}

// A keyed form as the keyword form plugs in: its window, its keys for the duplicate report, and
// an insert series. The table holds ORDER 5 "GAME".
class KeyedForm : public kvtest::SetupFormTest {
 protected:
  void SetUp() override {
    SetupFormTest::SetUp();
    // A fatal assertion inside the helper only returns from the helper; this wrapper makes it stop
    // SetUp as well.
    ASSERT_NO_FATAL_FAILURE(kvtest::CreateKeywordTable(5, "GAME"));
  }
  void TearDown() override {
    kv::KeyFile.Close();
    SetupFormTest::TearDown();
  }
  void RunInsertForm() {
    // The reported keys are listed phrase first, the order in which their boxes appear. The phrase
    // key covers the three phrases, the order key covers the order and the first two phrases.
    kv::UpdateForm form({.file = &kv::KeyFile,
                         .change_text = kv::ActionTextChange,
                         .position_key = kv::keys::kKeyPhrase,
                         .ok_caption = "&Ok",
                         .cancel_caption = "&Cancel",
                         .reported_keys = {{kv::keys::kKeyPhrase, {" Key:Phrase ", " Key:Phrase2 ", " Key:Phrase3 "}},
                                           {kv::keys::kKeyOrder, {" Key:Order ", " Key:Phrase ", " Key:Phrase2 "}}},
                         .stays_for_next_insert = true});
    ui::WindowDecl decl{.frame = ui::Frame::kNone};
    // The tests move through the entries with Tab and rely on this order: order, phrase, second
    // phrase, third phrase.
    decl.controls = {ui::Entry(4, 26, "s30", &form.action_text).DisplayOnly(),
                     ui::Entry(6, 20, "n_4", &kv::KEY.ORDER),
                     ui::Entry(8, 20, "s20", &kv::KEY.PHRASE),
                     ui::Entry(9, 20, "s20", &kv::KEY.PHRASE2),
                     ui::Entry(10, 20, "s20", &kv::KEY.PHRASE3),
                     ui::Button(23, 40, "   &Ok   "),
                     ui::Button(23, 60, "  &Cancel  ").Key(ui::kEsc)};
    ui::Window window(decl);
    ui::SetLastKey(ui::kIns);
    form.Run(window, {});
  }
};

TEST_F(KeyedForm, DuplicateKeyReportNamesTheKeysFields) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    const char* line3;
  };
  // In the second case two Tabs skip the second phrase, so BOARD is the third. The phrase key
  // GAME, blank, BOARD is then new, but the order key 5, GAME, blank already exists, and only its
  // box appears.
  const std::vector<Case> cases = {
      {"phrase in other letters", Join({Typed("7"), {ui::kTab}, Typed("game"), {kAltO}}),
       "[ Key:Phrase Key:Phrase2 Key:Phrase3 ]"},
      {"order, phrase and second phrase",
       Join({Typed("5"), {ui::kTab}, Typed("GAME"), {ui::kTab, ui::kTab}, Typed("BOARD"), {kAltO}}),
       "[ Key:Order Key:Phrase Key:Phrase2 ]"},
      // One box per key: the second follows the first.
      {"both keys", Join({Typed("5"), {ui::kTab}, Typed("GAME"), {kAltO, ui::kEnter}}),
       "[ Key:Order Key:Phrase Key:Phrase2 ]"},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    // Each case gets a screen of its own, because the one before was left waiting at a message
    // box.
    ui::VirtualSession session;
    for (int key : tc.keys) session->Key(key);
    const kvtest::WaitingScreen screen = kvtest::ScreenWhenWaiting([this] { RunInsertForm(); });
    EXPECT_TRUE(screen.Shows("This record creates a duplicate key entry")) << screen.text;
    EXPECT_TRUE(screen.Shows(tc.line3)) << screen.text;
    EXPECT_EQ(kv::KeyFile.Records(), 1u);
  }
}

TEST_F(KeyedForm, InsertSeriesKeepsTheFormAndCancelLeavesTheLastRecordAdded) {
  // The duplicate is corrected in place, then a second record follows; Esc ends the series.
  for (int key : Join({Typed("7"), {ui::kTab}, Typed("game"), {kAltO, ui::kEnter, ui::kTab}, Typed("GAMES"), {kAltO},
                       Typed("8"), {ui::kTab}, Typed("UTILITY"), {kAltO, ui::kEsc}})) {
    // Record 7 "game" is refused and Enter closes the box. One Tab leads from the order to the
    // phrase, where GAMES replaces it and OK adds the record. The emptied form then takes 8
    // UTILITY, and Esc leaves the third, blank entry.
    session_->Key(key);
  }
  RunInsertForm();
  EXPECT_EQ(session_->Pending(), 0u);
  // The GAME record from SetUp plus the two added here; the refused attempt left nothing behind.
  EXPECT_EQ(kv::KeyFile.Records(), 3u);
  // The form had already cleared the fields for a third record, so it has to bring the last one
  // added back into the buffer on Cancel.
  EXPECT_EQ(kv::KEY.PHRASE.str(), "UTILITY");
  EXPECT_EQ(kv::KEY.ORDER, 8);
  EXPECT_EQ(ui::LastKey(), ui::kEsc);
}

TEST(CentredActionText, SpareBlankGoesLeft) {
  // The text has 21 characters, which leaves 9 of the 30 in the entry: 5 blanks go to the left and
  // 4 to the right.
  EXPECT_EQ(kv::CentredActionText("Setup will be changed").str(), "     Setup will be changed");
  // Blanks around the text are dropped before centring. The remaining 20 characters leave 10, so 5
  // go to the left.
  EXPECT_EQ(kv::CentredActionText("  Record will be added  ").str(), "     Record will be added");
  EXPECT_EQ(kv::CentredActionText("").str(), "");
}

}  // namespace
