// Keyed data files shared by two processes: holds, a killed holder, changes, adds, groups of writes and
// the key rebuild.
#include "runtime/errors.h"
#include "tests/support/data_file_fixture.h"
#include "tests/support/station.h"

namespace {

using kvtest::DataFileNameView;
using kvtest::Keyword;

// A second station working on the keyword file: open (arg: mode), hold-and-get by phrase (arg:
// seconds), put the current record with a new path, delete the current record, add a record (arg:
// order), begin a group of writes, commit it, close.
class Station : public kvtest::Station {
 public:
  enum Op : char {
    kOpen = 'o', kHold = 'h', kPut = 'p', kDelete = 'd', kAdd = 'a', kBegin = 'b', kCommit = 'm', kClose = 'c'
  };

  Station() : kvtest::Station(Serve) {}

 private:
  // Runs in the station's process. Buffer and file live outside the command handler, so the
  // current record, a hold or an open group lasts from one command to the next.
  static void Serve(kvtest::Station& self) {
    kv::KeyRecord buffer;
    rt::DataFile file(kv::KeyDecl(), &buffer, DataFileNameView);
    // The handler ignores the results of the file calls. The tests see them as the number Run
    // returns: 0 for success, otherwise the rt::err code.
    self.Answer([&](const kvtest::StationCommand& command) {
      switch (command.op) {
        case kOpen:
          file.Open(command.arg);
          break;
        case kHold:
          // The key value goes in first, then the hold, then the read: a hold applies to the read
          // that follows it.
          buffer = Keyword(0, command.text);
          file.Hold(command.arg);
          file.GetByKey(kv::keys::kKeyPhrase);
          break;
        case kPut:
          // Changes just the path. The other fields come from the record that an earlier kHold
          // read into the buffer.
          buffer.PATH = command.text;
          file.Put();
          break;
        case kDelete:
          file.Delete();
          break;
        case kAdd:
          buffer = Keyword(command.arg, command.text);
          file.Add();
          break;
        case kBegin:
          file.BeginWrites();
          break;
        case kCommit:
          file.CommitWrites();
          break;
        case kClose:
          file.Close();
          break;
      }
    });
  }
};

class StationsTest : public kvtest::DataFileTest {
 protected:
  // The file is filled and closed before the station forks, so the station inherits nothing open.
  void SetUp() override {
    DataFileTest::SetUp();
    CreateOpen(file_);
    for (const char* phrase : {"Archive", "Game", "Utility"}) {
      // The record count serves as the order, giving Archive 0, Game 1 and Utility 2. Their record
      // numbers are 1 to 3, which a later test relies on.
      buffer_ = Keyword(static_cast<int>(file_.Records()), phrase);
      ASSERT_TRUE(file_.Add());
    }
    file_.Close();
  }
  // Returns false when the record is held elsewhere or missing; the reason stays in
  // rt::ErrorCode() for the caller.
  bool HoldAndGet(std::string_view phrase, int seconds) {
    buffer_ = Keyword(0, phrase);
    file_.Hold(seconds);
    return file_.GetByKey(kv::keys::kKeyPhrase);
  }

  // The file reads into and writes from this buffer, so tests fill it before a call and look at it
  // afterwards.
  kv::KeyRecord buffer_;
  rt::DataFile file_{kv::KeyDecl(), &buffer_, DataFileNameView};
};

TEST_F(StationsTest, HoldOfAnotherProcessGives43UntilItIsKilled) {
  Station other;
  ASSERT_EQ(other.Run(Station::kOpen, rt::access::kShared), 0);
  ASSERT_EQ(other.Run(Station::kHold, 0, "Game"), 0);
  ASSERT_TRUE(file_.Open());
  buffer_ = Keyword(0, "Game");
  ASSERT_TRUE(file_.GetByKey(kv::keys::kKeyPhrase));
  // Taken from a read without a hold, which works although the other station holds Game. It is
  // used below to come back to the record.
  const std::string position = file_.Position(kv::keys::kKeyPhrase);

  EXPECT_FALSE(HoldAndGet("Game", 1));
  EXPECT_EQ(rt::ErrorCode(), rt::err::kRecordAlreadyHeld);
  EXPECT_EQ(rt::ErrorText(), "Record Is Already Held");
  // The update forms' way: reset to the record's position, hold, read the next record.
  ASSERT_TRUE(file_.Reset(kv::keys::kKeyPhrase, position));
  file_.Hold(0);
  EXPECT_FALSE(file_.Next());
  EXPECT_EQ(rt::ErrorCode(), rt::err::kRecordAlreadyHeld);
  EXPECT_TRUE(HoldAndGet("Archive", 0)) << "only the held record is refused";
  buffer_ = Keyword(0, "Game");
  EXPECT_TRUE(file_.GetByKey(kv::keys::kKeyPhrase)) << "reading without a hold is not refused";

  // A killed process gets no chance to release anything, so the hold has to vanish with the
  // process itself.
  other.Kill();
  EXPECT_TRUE(HoldAndGet("Game", 1)) << rt::ErrorCode();
}

TEST_F(StationsTest, HoldEndsWithThePutReleaseOrClose) {
  Station other;
  ASSERT_EQ(other.Run(Station::kOpen, rt::access::kShared), 0);
  ASSERT_TRUE(file_.Open());

  ASSERT_EQ(other.Run(Station::kHold, 0, "Game"), 0);
  EXPECT_FALSE(HoldAndGet("Game", 0));
  // The put both stores the new path and ends the hold, so the next HoldAndGet succeeds and
  // already reads the new path.
  ASSERT_EQ(other.Run(Station::kPut, 0, "C:\\NEWGAMES"), 0);
  ASSERT_TRUE(HoldAndGet("Game", 0)) << "the holder's put released the record";
  EXPECT_EQ(buffer_.PATH.str(), "C:\\NEWGAMES");

  // Now the roles are reversed: this station has held Game since its successful HoldAndGet, and
  // the other one is refused until the release.
  EXPECT_EQ(other.Run(Station::kHold, 0, "Game"), rt::err::kRecordAlreadyHeld);
  file_.Release();
  EXPECT_EQ(other.Run(Station::kHold, 0, "Game"), 0);
  EXPECT_EQ(other.Run(Station::kClose), 0);
  EXPECT_TRUE(HoldAndGet("Game", 0)) << "closing the file released the record";
}

TEST_F(StationsTest, HoldersDeleteFreesTheRecordNumberForTheNextRecord) {
  Station other;
  ASSERT_EQ(other.Run(Station::kOpen, rt::access::kShared), 0);
  ASSERT_TRUE(file_.Open());
  ASSERT_EQ(other.Run(Station::kHold, 0, "Utility"), 0);
  // Deletes the record while it is held; Utility was the third and last record.
  ASSERT_EQ(other.Run(Station::kDelete), 0);

  // The last record's number is handed out again; a hold left behind would lock the new record.
  buffer_ = Keyword(9, "Newcomer");
  ASSERT_TRUE(file_.Add());
  // Records 1 and 2 remain, so Newcomer gets number 3, the one that was held and deleted.
  ASSERT_EQ(file_.CurrentRecordNumber(), 3u);
  EXPECT_TRUE(HoldAndGet("Newcomer", 0)) << rt::ErrorCode();
}

TEST_F(StationsTest, ChangesAndAddsOfOneProcessReachTheOther) {
  Station other;
  ASSERT_EQ(other.Run(Station::kOpen, rt::access::kShared), 0);
  ASSERT_TRUE(file_.Open());
  buffer_ = Keyword(0, "Game");
  ASSERT_TRUE(file_.GetByKey(kv::keys::kKeyPhrase));
  const std::string position = file_.Position(kv::keys::kKeyPhrase);

  ASSERT_EQ(other.Run(Station::kHold, 2, "Game"), 0);
  ASSERT_EQ(other.Run(Station::kPut, 0, "C:\\CHANGED"), 0);
  // Resetting to a position makes Next return that same record. It is read again from the file, so
  // the path changed by the other process shows up.
  ASSERT_TRUE(file_.Reset(kv::keys::kKeyPhrase, position));
  ASSERT_TRUE(file_.Next());
  EXPECT_EQ(buffer_.PATH.str(), "C:\\CHANGED");

  ASSERT_EQ(other.Run(Station::kAdd, 7, "Newcomer"), 0);
  // The order differs from the stored 7 and the letters are upper case, so the match comes from
  // the phrase key alone.
  buffer_ = Keyword(8, "NEWCOMER");
  EXPECT_TRUE(file_.Duplicate(kv::keys::kKeyPhrase));
  EXPECT_EQ(file_.Records(), 4u);
  EXPECT_EQ(other.Run(Station::kAdd, 9, "game"), rt::err::kCreatesDuplicateKey);
}

// The other station's group is seen whole or not at all, and once it ends, committed or killed,
// this station writes at once.
TEST_F(StationsTest, AGroupOfAnotherProcessIsSeenWholeOrNotAtAll) {
  // Both rounds use the same file. The first goes from 3 records to 6 and then 7 with "After
  // commit"; the second stays at 7 after the kill and ends with 8.
  for (bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed before its commit" : "committed");
    // Created anew in each round, since a killed station cannot serve the next one.
    Station other;
    ASSERT_EQ(other.Run(Station::kOpen, rt::access::kShared), 0);
    ASSERT_TRUE(file_.Open());
    const uint32_t before = file_.Records();
    ASSERT_EQ(other.Run(Station::kBegin), 0);
    for (int order = 100; order < 103; ++order) {
      ASSERT_EQ(other.Run(Station::kAdd, order, (killed ? "Lost " : "Group ") + std::to_string(order)), 0);
    }
    EXPECT_EQ(file_.Records(), before) << "nothing of a group shows before its commit";
    if (killed) other.Kill();
    else ASSERT_EQ(other.Run(Station::kCommit), 0);
    EXPECT_EQ(file_.Records(), killed ? before : before + 3);
    // This phrase is new in either round, so a refused add could not be put down to a duplicate
    // key.
    buffer_ = Keyword(200 + static_cast<int>(killed), killed ? "After kill" : "After commit");
    EXPECT_TRUE(file_.Add()) << rt::ErrorCode() << " " << rt::ErrorText();
    file_.Close();
  }
  ASSERT_TRUE(file_.Open()) << "the file is whole after the killed group: " << rt::ErrorText();
  EXPECT_EQ(kvtest::PhrasesInOrder(file_, buffer_, kv::keys::kKeyPhrase, false),
            (std::vector<std::string>{"After commit", "After kill", "Archive", "Game", "Group 100", "Group 101",
                                      "Group 102", "Utility"}));
}

TEST_F(StationsTest, ExclusiveUseAndRebuildFailWhileAnotherProcessHasTheFileOpen) {
  Station other;
  ASSERT_EQ(other.Run(Station::kOpen, rt::access::kShared), 0);
  // The key index is damaged while the other station has the file open, so repair is needed but
  // exclusive use cannot be had yet.
  kvtest::EmptyFirstIndex(HostFile());

  EXPECT_FALSE(file_.Open());
  EXPECT_EQ(rt::ErrorCode(), rt::err::kKeyFileMustBeRebuilt);
  // The error differs from the one before: the other station's use is what stands in the way here,
  // not the damaged key.
  EXPECT_FALSE(file_.Open(rt::access::kExclusive));
  EXPECT_EQ(rt::ErrorCode(), rt::err::kAccessDenied);
  EXPECT_FALSE(file_.BuildKeys());
  EXPECT_FALSE(file_.Create()) << "a file in use is not replaced";
  EXPECT_EQ(rt::ErrorCode(), rt::err::kAccessDenied);

  ASSERT_EQ(other.Run(Station::kClose), 0);
  // Exclusive mode opens the file in spite of its damaged keys, which is what makes the rebuild
  // possible. While it lasts, the other station is shut out.
  ASSERT_TRUE(file_.Open(rt::access::kExclusive));
  EXPECT_EQ(other.Run(Station::kOpen, rt::access::kShared), rt::err::kAccessDenied);
  ASSERT_TRUE(file_.BuildKeys());
  file_.Close();
  // A shared open refuses damaged keys, so its success shows that the rebuild took effect.
  ASSERT_TRUE(file_.Open());
  EXPECT_EQ(kvtest::PhrasesInOrder(file_, buffer_, kv::keys::kKeyPhrase, false),
            (std::vector<std::string>{"Archive", "Game", "Utility"}));
}

}  // namespace
