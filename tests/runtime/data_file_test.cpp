// Keyed data files in one process: key orders, duplicates, positions, layouts, owner ids, errors, repair.
#include <sys/stat.h>

#include <cstring>

#include "runtime/errors.h"
#include "runtime/settings.h"
#include "tests/support/data_file_fixture.h"

namespace {

using kvtest::DataFileNameView;
using kvtest::DataFileTest;
using kvtest::Keyword;
using kvtest::PhrasesInOrder;
using Strings = std::vector<std::string>;

// Each test starts with a new, empty keyword file that is already open. Tests fill buffer_, call
// file_ and read the outcome from buffer_ or rt::ErrorCode().
class KeywordFileTest : public DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    CreateOpen(file_);
  }
  // A failed ASSERT here leaves this helper but not the calling test, which carries on with the
  // record missing.
  void Add(const kv::KeyRecord& record) {
    buffer_ = record;
    ASSERT_TRUE(file_.Add()) << buffer_.PHRASE.str() << ": " << rt::ErrorCode() << " " << rt::ErrorText();
  }
  // The rows are entered in an order that matches none of the keys. Record numbers follow entry: 1
  // zip, 2 Game, 3 ARCHIVE, 4 basic, 5 Utility; later tests read records by these numbers.
  void AddTable() {
    Add(Keyword(30, "zip", "C:\\ARC"));
    Add(Keyword(10, "Game", "c:\\games"));
    Add(Keyword(20, "ARCHIVE", "C:\\ARC"));
    Add(Keyword(5, "basic", "C:\\Games"));
    Add(Keyword(-7, "Utility", "C:\\UTIL"));
  }

  kv::KeyRecord buffer_;
  rt::DataFile file_{kv::KeyDecl(), &buffer_, DataFileNameView};
};

TEST_F(KeywordFileTest, EveryKeyOrdersCaseInsensitivelyBothWays) {
  AddTable();
  // On the path key, ARCHIVE (20) comes before zip (30) because both have C:\ARC. Likewise basic
  // (5) precedes Game (10), as C:\Games and c:\games count as equal.
  struct Case {
    int key;
    Strings forward;
  } cases[] = {
      {kv::keys::kKeyPhrase, {"ARCHIVE", "basic", "Game", "Utility", "zip"}},
      {kv::keys::kKeyOrder, {"Utility", "basic", "Game", "ARCHIVE", "zip"}},  // LONG order, negative first
      {kv::keys::kKeyPath, {"ARCHIVE", "zip", "basic", "Game", "Utility"}},   // PATH, then ORDER
      {-1, {"zip", "Game", "ARCHIVE", "basic", "Utility"}},                   // record order
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("key " + std::to_string(c.key));
    EXPECT_EQ(PhrasesInOrder(file_, buffer_, c.key, false), c.forward);
    // The backward list is the forward one reversed, so both directions must visit the same
    // records.
    EXPECT_EQ(PhrasesInOrder(file_, buffer_, c.key, true), Strings(c.forward.rbegin(), c.forward.rend()));
  }
}

TEST_F(KeywordFileTest, DuplicatesFollowEachKeysRule) {
  Add(Keyword(1, "Game", "C:\\GAMES", "DOOM"));
  // K_PATH allows duplicates: the same path and order again is accepted.
  Add(Keyword(1, "Arcade", "C:\\GAMES"));
  EXPECT_EQ(file_.Records(), 2u);

  // The same three phrases in other letter case duplicate K_PHRASE.
  buffer_ = Keyword(2, "GAME", "C:\\OTHER", "doom");
  EXPECT_FALSE(file_.Add());
  EXPECT_EQ(rt::ErrorCode(), rt::err::kCreatesDuplicateKey);
  EXPECT_EQ(rt::ErrorText(), "Creates Duplicate Key");
  EXPECT_TRUE(file_.Duplicate(kv::keys::kKeyPhrase));
  // K_ORDER sees no duplicate, because this record has order 2 and the stored Game has order 1.
  EXPECT_FALSE(file_.Duplicate(kv::keys::kKeyOrder));
  EXPECT_FALSE(file_.Duplicate(kv::keys::kKeyPath));  // duplicates allowed: never reported
  EXPECT_EQ(file_.Records(), 2u);

  // A change that takes another record's K_ORDER value is refused; the record itself is no duplicate.
  buffer_ = Keyword(0, "Arcade");
  ASSERT_TRUE(file_.GetByKey(kv::keys::kKeyPhrase));
  EXPECT_FALSE(file_.Duplicate(kv::keys::kKeyPhrase));
  // The buffer keeps Arcade's order 1 and takes the two phrases of the first record. The third
  // phrase X keeps K_PHRASE unique, so the refusal comes from K_ORDER.
  buffer_.PHRASE = "game";
  buffer_.PHRASE2 = "Doom";
  buffer_.PHRASE3 = "X";
  EXPECT_TRUE(file_.Duplicate(kv::keys::kKeyOrder));
  EXPECT_FALSE(file_.Put());
  EXPECT_EQ(rt::ErrorCode(), rt::err::kCreatesDuplicateKey);
  // Reads the record again to see what is stored. An empty third phrase shows that nothing of the
  // refused change was written.
  buffer_ = Keyword(0, "Arcade");
  ASSERT_TRUE(file_.GetByKey(kv::keys::kKeyPhrase));
  EXPECT_EQ(buffer_.PHRASE3.str(), "");
}

TEST_F(KeywordFileTest, PositionSurvivesDeletionOfItsRecord) {
  AddTable();
  // Positions are kept in blank-padded fields, so they go through one here.
  rt::FString<256> position;
  // Setting the first phrase is enough: the buffer still holds the last row added, whose other two
  // phrases are empty, just as in the Game record.
  buffer_.PHRASE = "Game";
  ASSERT_TRUE(file_.GetByKey(kv::keys::kKeyPhrase));
  position = file_.Position(kv::keys::kKeyPhrase);
  ASSERT_FALSE(position.blank());

  ASSERT_TRUE(file_.Reset(kv::keys::kKeyPhrase, position.view()));
  ASSERT_TRUE(file_.Next());
  EXPECT_EQ(buffer_.PHRASE.str(), "Game");
  // The read has moved the file on, so a second reset is needed. Previous also returns the record
  // itself first, not the one before it.
  ASSERT_TRUE(file_.Reset(kv::keys::kKeyPhrase, position.view()));
  ASSERT_TRUE(file_.Previous());
  EXPECT_EQ(buffer_.PHRASE.str(), "Game");

  ASSERT_TRUE(file_.Delete());
  // After the delete there is no current record, hence no position. The copy saved earlier remains
  // usable.
  EXPECT_EQ(file_.Position(kv::keys::kKeyPhrase), "");
  struct Case {
    bool backward;
    // In phrase order the deleted Game stood between basic and Utility, so these two are what the
    // reads must find.
    const char* neighbour;
  } cases[] = {{false, "Utility"}, {true, "basic"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.neighbour);
    ASSERT_TRUE(file_.Reset(kv::keys::kKeyPhrase, position.view()));
    ASSERT_TRUE(c.backward ? file_.Previous() : file_.Next());
    EXPECT_EQ(buffer_.PHRASE.str(), c.neighbour);
  }
}

TEST_F(KeywordFileTest, PositionsOfDuplicateKeysNameTheirOwnRecord) {
  // All three share path and order, so their path keys are equal and entry order decides: one,
  // two, three.
  Add(Keyword(1, "one", "C:\\SAME"));
  Add(Keyword(1, "two", "C:\\SAME"));
  Add(Keyword(1, "three", "C:\\SAME"));
  ASSERT_TRUE(file_.SetToStart(kv::keys::kKeyPath));
  ASSERT_TRUE(file_.Next());
  ASSERT_TRUE(file_.Next());
  // Two reads from the start reach "two". Its position has to identify the record itself, as the
  // key value would fit all three.
  const std::string second = file_.Position(kv::keys::kKeyPath);
  EXPECT_EQ(buffer_.PHRASE.str(), "two");
  ASSERT_TRUE(file_.Reset(kv::keys::kKeyPath, second));
  // The first read returns "two" itself, the second its neighbour. A position made of the key
  // value alone could not tell where among the equals to begin.
  ASSERT_TRUE(file_.Previous());
  ASSERT_TRUE(file_.Previous());
  EXPECT_EQ(buffer_.PHRASE.str(), "one");
  ASSERT_TRUE(file_.Reset(kv::keys::kKeyPath, second));
  ASSERT_TRUE(file_.Next());
  ASSERT_TRUE(file_.Next());
  EXPECT_EQ(buffer_.PHRASE.str(), "three");
}

// A browse keeps the position of a line whose record another station deletes; among records with
// equal key values the reset must still land on the deleted record's own neighbours.
TEST_F(KeywordFileTest, PositionOfADeletedDuplicateResetsToItsNeighbours) {
  Add(Keyword(1, "one", "C:\\SAME"));
  Add(Keyword(1, "two", "C:\\SAME"));
  Add(Keyword(1, "three", "C:\\SAME"));
  buffer_ = Keyword(0, "two");
  ASSERT_TRUE(file_.GetByKey(kv::keys::kKeyPhrase));
  // The record is read through the phrase key, but its position is asked for in the path key; the
  // two need not be the same.
  const std::string position = file_.Position(kv::keys::kKeyPath);
  ASSERT_TRUE(file_.Delete());
  struct Case {
    bool backward;
    const char* neighbour;
  } cases[] = {{false, "three"}, {true, "one"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.neighbour);
    ASSERT_TRUE(file_.Reset(kv::keys::kKeyPath, position));
    ASSERT_TRUE(c.backward ? file_.Previous() : file_.Next());
    EXPECT_EQ(buffer_.PHRASE.str(), c.neighbour);
  }
}

TEST_F(KeywordFileTest, SetToKeyValueStartsAtTheFirstEqualOrGreater) {
  AddTable();
  // The value "C" matches no phrase and falls between basic and Game, so Next gives Game and
  // Previous gives basic. "game" matches, so both directions return Game itself.
  struct Case {
    const char* value;
    const char* next;      // nullptr: error 33
    const char* previous;  // nullptr: error 33
  } cases[] = {
      {"game", "Game", "Game"}, {"C", "Game", "basic"}, {"A", "ARCHIVE", nullptr}, {"zz", nullptr, "zip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    for (bool backward : {false, true}) {
      // Filled again for each direction, because a successful read has replaced the key value with
      // the record found.
      buffer_ = Keyword(0, c.value);
      // Succeeds even for "zz", which lies beyond every record. The missing record is reported by
      // the read, not by the positioning.
      ASSERT_TRUE(file_.SetToKeyValue(kv::keys::kKeyPhrase));
      const char* expected = backward ? c.previous : c.next;
      const bool read = backward ? file_.Previous() : file_.Next();
      ASSERT_EQ(read, expected != nullptr);
      if (read) EXPECT_EQ(buffer_.PHRASE.str(), expected);
      else EXPECT_EQ(rt::ErrorCode(), rt::err::kRecordNotAvailable);
    }
  }
}

TEST_F(KeywordFileTest, CallsReportTheirErrors) {
  AddTable();
  EXPECT_FALSE(file_.Open());
  EXPECT_EQ(rt::ErrorCode(), rt::err::kFileAlreadyOpen);

  buffer_.PHRASE = "nothing";
  EXPECT_FALSE(file_.GetByKey(kv::keys::kKeyPhrase));
  EXPECT_EQ(rt::ErrorCode(), rt::err::kRecordNotFound);
  EXPECT_FALSE(file_.Put());  // the failed get left no current record
  EXPECT_EQ(rt::ErrorCode(), rt::err::kRecordNotAvailable);
  EXPECT_FALSE(file_.Delete());
  EXPECT_EQ(rt::ErrorCode(), rt::err::kRecordNotAvailable);

  ASSERT_TRUE(file_.GetByRecord(3));
  EXPECT_EQ(buffer_.PHRASE.str(), "ARCHIVE");
  EXPECT_FALSE(file_.GetByRecord(0));
  EXPECT_EQ(rt::ErrorCode(), rt::err::kRecordNotFound);
  // The failed read by number 0 left no current record, so there is no position to give.
  EXPECT_EQ(file_.Position(-1), "");
  EXPECT_FALSE(file_.GetByRecord(99));
  EXPECT_EQ(rt::ErrorCode(), rt::err::kRecordNotFound);

  // Stands behind the last record: Next has nothing to read, while Previous returns zip, which has
  // the highest order, 30. The failed Next does not spoil the place.
  ASSERT_TRUE(file_.SetToEnd(kv::keys::kKeyOrder));
  EXPECT_FALSE(file_.Next());
  EXPECT_EQ(rt::ErrorCode(), rt::err::kRecordNotAvailable);
  ASSERT_TRUE(file_.Previous());
  EXPECT_EQ(buffer_.PHRASE.str(), "zip");

  file_.Close();
  EXPECT_FALSE(file_.Next());
  EXPECT_EQ(rt::ErrorCode(), rt::err::kFileNotOpen);
  EXPECT_FALSE(file_.Add());
  EXPECT_EQ(rt::ErrorCode(), rt::err::kFileNotOpen);
}

TEST_F(KeywordFileTest, ChangesAndDeletesAreStored) {
  AddTable();
  buffer_.PHRASE = "zip";
  ASSERT_TRUE(file_.GetByKey(kv::keys::kKeyPhrase));
  buffer_.PHRASE = "Arj";
  ASSERT_TRUE(file_.Put());
  buffer_.PHRASE = "basic";
  ASSERT_TRUE(file_.GetByKey(kv::keys::kKeyPhrase));
  ASSERT_TRUE(file_.Delete());
  // Closing and opening again makes the checks read what was stored rather than what the open file
  // remembers.
  file_.Close();

  ASSERT_TRUE(file_.Open());
  EXPECT_EQ(file_.Records(), 4u);
  // The record zip was renamed to Arj and so moves from the end to second place; basic is gone,
  // which leaves four.
  EXPECT_EQ(PhrasesInOrder(file_, buffer_, kv::keys::kKeyPhrase, false),
            (Strings{"ARCHIVE", "Arj", "Game", "Utility"}));
}

TEST_F(DataFileTest, OpenOfMissingFilesAndDirectories) {
  kv::TicRecord buffer;
  rt::DataFile file(kv::TicDecl(), &buffer, DataFileNameView);
  struct Case {
    const char* name;
    int code;
  } cases[] = {{"C:\\KV_TEST", rt::err::kFileNotFound}, {"C:\\NODIR\\KV_TEST", rt::err::kPathNotFound}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file object exists already, and the name is changed under it. It is looked up at each
    // Open, so one object serves both cases.
    kvtest::DataFileName() = c.name;
    EXPECT_FALSE(file.Open());
    EXPECT_EQ(rt::ErrorCode(), c.code);
    EXPECT_FALSE(file.IsOpen());
  }
}

TEST_F(DataFileTest, NewFilesAreForOwnerAndGroupOnly) {
  // Under this mask a file requested with 0660 would end up as 0640. Expecting 0660 shows that
  // group write access is granted whatever the mask says.
  const mode_t old_mask = umask(022);
  kv::TicRecord buffer;
  rt::DataFile file(kv::TicDecl(), &buffer, DataFileNameView);
  CreateOpen(file);
  // The mask belongs to the whole process, so it is put back before any check can leave the test.
  umask(old_mask);
  struct stat info {};
  ASSERT_EQ(stat(HostFile().c_str(), &info), 0);
  // st_mode also carries the file type; the mask keeps just the permission bits.
  EXPECT_EQ(info.st_mode & 0777, 0660u);
}

TEST_F(DataFileTest, TicAreasOrderCaseInsensitively) {
  kv::TicRecord buffer;
  rt::DataFile file(kv::TicDecl(), &buffer, DataFileNameView);
  CreateOpen(file);
  // The names tell the two orders apart: comparing bytes would put Fidonews before agsj, whereas
  // ignoring case puts agsj right after AGSI.
  for (const char* area : {"nodediff", "AGSI", "Fidonews", "agsj"}) {
    buffer = kv::TicRecord();
    buffer.AREA = area;
    ASSERT_TRUE(file.Add()) << area;
  }
  buffer.AREA = "FIDONEWS";
  EXPECT_FALSE(file.Add());
  EXPECT_EQ(rt::ErrorCode(), rt::err::kCreatesDuplicateKey);
  Strings areas;
  ASSERT_TRUE(file.SetToStart(kv::keys::kTicArea));
  while (file.Next()) areas.push_back(buffer.AREA.str());
  EXPECT_EQ(areas, (Strings{"AGSI", "agsj", "Fidonews", "nodediff"}));
}

// The configuration file: encrypted, one record without keys.
class ConfigFileTest : public DataFileTest {
 protected:
  // The settings are shared by the whole process, so an owner id set by one test would otherwise
  // remain for the next.
  void TearDown() override {
    UseOwner("");
    DataFileTest::TearDown();
  }
  // Replaces the settings with just the program name and, unless owner is empty, a KVOwner entry.
  static void UseOwner(const std::string& owner) {
    std::vector<std::string> args = {"kestrova"};
    if (!owner.empty()) args.push_back("KVOwner=" + owner);
    // The pointers are collected after the last string is added, since a growing vector may move
    // its strings and leave earlier pointers invalid.
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    rt::Config().Init(static_cast<int>(argv.size()), argv.data(), std::string());
  }
  // Leaves the file closed with one record in it, and buffer_ still holding that record for
  // comparison.
  void StoreSecret() {
    CreateOpen(file_);
    buffer_.PROCESSDIR = "C:\\SECRET\\UPLOADS";
    buffer_.PKZIP = "PKZIP -ex -sVERYSECRETPASSWORD";
    ASSERT_TRUE(file_.Add());
    file_.Close();
  }

  kv::ConRecord buffer_;
  rt::DataFile file_{kv::ConDecl(), &buffer_, DataFileNameView};
};

TEST_F(ConfigFileTest, RecordOneReadsBackByteForByte) {
  StoreSecret();
  const kv::ConRecord written = buffer_;
  // Clears the buffer first, so that the comparison cannot pass on data left over from the write.
  buffer_ = kv::ConRecord();
  ASSERT_TRUE(file_.Open());
  EXPECT_EQ(file_.Records(), 1u);
  ASSERT_TRUE(file_.GetByRecord(1));
  // Compares the whole record, so fields that the test never set must come back unchanged as well.
  EXPECT_EQ(std::memcmp(&buffer_, &written, sizeof buffer_), 0);
  // A position by record leads back to the record.
  const std::string position = file_.Position(-1);
  // Key -1 stands for record order, the one order available in a file without keys.
  ASSERT_TRUE(file_.Reset(-1, position));
  ASSERT_TRUE(file_.Next());
  EXPECT_EQ(file_.CurrentRecordNumber(), 1u);
}

TEST_F(ConfigFileTest, BytesOnDiskHoldNoConfigurationText) {
  StoreSecret();
  ASSERT_TRUE(file_.Open());
  ASSERT_TRUE(file_.GetByRecord(1));
  // Stores a second text through Put, so that changed records are covered as well as added ones.
  buffer_.DEFAULTPATH = "C:\\ANOTHER\\SECRETPATH";
  ASSERT_TRUE(file_.Put());
  file_.Close();
  // Read after the close, when both writes are in the file.
  const std::string bytes = FileBytes();
  for (const char* text : {"SECRET", "UPLOADS", "VERYSECRETPASSWORD", "ANOTHER"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(bytes.find(text), std::string::npos);
  }
}

TEST_F(ConfigFileTest, AnotherOwnerIdCannotOpenTheFile) {
  StoreSecret();
  UseOwner("OTHER");
  EXPECT_FALSE(file_.Open());
  EXPECT_EQ(rt::ErrorCode(), rt::err::kInvalidOwner);
  EXPECT_EQ(rt::ErrorText(), "Invalid Owner Id");
  EXPECT_FALSE(file_.IsOpen());
  // With the first owner id back, the same file opens, so the refused attempt did it no harm.
  UseOwner("");
  EXPECT_TRUE(file_.Open());
}

TEST_F(ConfigFileTest, RecordNumbersAreNeverHandedOutTwice) {
  for (bool rebuild : {false, true}) {
    SCOPED_TRACE(rebuild ? "after a key rebuild" : "without a rebuild");
    // Creates the file anew in each round, so numbering starts at 1 again.
    CreateOpen(file_);
    ASSERT_TRUE(file_.Add());
    ASSERT_TRUE(file_.Add());
    ASSERT_TRUE(file_.GetByRecord(2));
    ASSERT_TRUE(file_.Delete());
    if (rebuild) {
      file_.Close();
      // BuildKeys refuses a file that is not open exclusively, hence the close and second open.
      ASSERT_TRUE(file_.Open(rt::access::kExclusive));
      ASSERT_TRUE(file_.BuildKeys()) << rt::ErrorCode() << " " << rt::ErrorText();
    }
    ASSERT_TRUE(file_.Add());
    // Numbers 1 and 2 were given out and 2 was deleted. The next record still gets 3, also when a
    // rebuild came in between.
    EXPECT_EQ(file_.CurrentRecordNumber(), 3u);
    file_.Close();
  }
}

TEST_F(ConfigFileTest, AnAddThatCannotBeCommittedLeavesTheFileUsable) {
  StoreSecret();
  ASSERT_TRUE(file_.Open());
  // Another connection keeps reading, so the add's commit cannot take the file.
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open(HostFile().c_str(), &reader), SQLITE_OK);
  // In SQLite, BEGIN alone takes no lock; the SELECT takes a shared one, and the open transaction
  // holds it until the COMMIT below.
  ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM kv_records", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_FALSE(file_.Add());
  EXPECT_EQ(rt::ErrorCode(), rt::err::kAccessDenied);
  sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(reader);

  // Works on the same open file once the reader is gone. If the failed add had left its
  // transaction open, this one could not go through.
  ASSERT_TRUE(file_.Add()) << rt::ErrorCode() << " " << rt::ErrorText();
  file_.Close();
  ASSERT_TRUE(file_.Open());
  // One record from StoreSecret and one from the second add; the failed add left none.
  EXPECT_EQ(file_.Records(), 2u);
}

TEST_F(ConfigFileTest, SealedAddsInAGroupAreCommittedOrDiscardedTogether) {
  for (bool commit : {false, true}) {
    SCOPED_TRACE(commit ? "committed" : "discarded");
    CreateOpen(file_);
    {
      // The inner scope ends the group: without a commit, the group's destructor discards its
      // writes before the checks below run.
      rt::WriteGroup group(file_);
      ASSERT_TRUE(group.Begin());
      for (const char* dir : {"C:\\ONE", "C:\\TWO"}) {
        buffer_.PROCESSDIR = dir;
        ASSERT_TRUE(file_.Add()) << rt::ErrorCode() << " " << rt::ErrorText();
      }
      if (commit) {
        ASSERT_TRUE(group.Commit()) << rt::ErrorText();
      }
    }
    EXPECT_EQ(file_.CurrentRecordNumber(), commit ? 2u : 0u) << "a discarded record is not the current one";
    file_.Close();
    // Opened again so that the count comes from the stored file.
    ASSERT_TRUE(file_.Open());
    ASSERT_EQ(file_.Records(), commit ? 2u : 0u);
    if (commit) {
      ASSERT_TRUE(file_.GetByRecord(2));
      EXPECT_EQ(buffer_.PROCESSDIR.str(), "C:\\TWO");
    }
    file_.Close();
  }
}

TEST_F(KeywordFileTest, AGroupLeftWithoutCommitLeavesNothing) {
  AddTable();
  {
    rt::WriteGroup group(file_);
    ASSERT_TRUE(group.Begin());
    Add(Keyword(40, "Newer"));
    // Record 1 is zip. It is changed and then deleted inside the group, so leaving the scope has
    // to undo both steps.
    ASSERT_TRUE(file_.GetByRecord(1));
    buffer_.PATH = "C:\\CHANGED";
    ASSERT_TRUE(file_.Put());
    ASSERT_TRUE(file_.Delete());
    buffer_ = Keyword(50, "game");
    ASSERT_FALSE(file_.Add()) << "a duplicate in a group fails alone";
    // The group goes on after the refused duplicate, so one failed add neither ends nor spoils it.
    Add(Keyword(60, "Newest"));
  }  // an early return after an error leaves the scope like this
  EXPECT_EQ(PhrasesInOrder(file_, buffer_, kv::keys::kKeyPhrase, false),
            (Strings{"ARCHIVE", "basic", "Game", "Utility", "zip"}));
  // Record 1 is back under its old number and with its old path, C:\ARC.
  ASSERT_TRUE(file_.GetByRecord(1));
  EXPECT_EQ(buffer_.PATH.str(), "C:\\ARC");
  Add(Keyword(70, "Alone"));  // writes outside a group are their own again
  file_.Close();
  ASSERT_TRUE(file_.Open());
  // Five rows from the table plus "Alone". Had the last add still belonged to a group, it would be
  // missing after the close.
  EXPECT_EQ(file_.Records(), 6u);
}

TEST_F(KeywordFileTest, GroupsReportTheirErrors) {
  rt::WriteGroup group(file_);
  ASSERT_TRUE(group.Begin());
  // Groups do not nest; a second start is refused, and the running group can still be committed
  // afterwards.
  EXPECT_FALSE(file_.BeginWrites());
  EXPECT_EQ(rt::ErrorCode(), rt::err::kFileAlreadyOpen);
  ASSERT_TRUE(group.Commit());
  file_.Close();
  EXPECT_FALSE(file_.BeginWrites());
  EXPECT_EQ(rt::ErrorCode(), rt::err::kFileNotOpen);
  ASSERT_TRUE(file_.Open(0x40));
  // In this mode the file opens, but a group is refused at its start, not at the first write.
  EXPECT_FALSE(file_.BeginWrites());
  EXPECT_EQ(rt::ErrorCode(), rt::err::kAccessDenied);
}

TEST_F(DataFileTest, AnotherLayoutGives47) {
  kv::TicRecord tic;
  rt::DataFile tic_file(kv::TicDecl(), &tic, DataFileNameView);
  CreateOpen(tic_file);
  tic_file.Close();

  rt::FileDecl wider = kv::TicDecl();
  wider.record_size += 1;
  rt::FileDecl moved = kv::TicDecl();
  // Moves the start of the field up by one and shortens it by one. Its end and the record size
  // stay the same, so the field layout alone gives the mismatch away.
  moved.fields[1].offset += 1;
  moved.fields[1].size -= 1;
  rt::FileDecl encrypted = kv::TicDecl();
  encrypted.keys.clear();
  encrypted.encrypted = true;
  struct Case {
    const char* what;
    const rt::FileDecl* decl;
  } cases[] = {{"record size", &wider}, {"field offset", &moved}, {"attributes", &encrypted}, {"key", &kv::KeyDecl()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Sized by the declaration under test, so that the check for a wrong buffer size does not
    // answer first with another error.
    std::vector<char> buffer(c.decl->record_size);
    rt::DataFile other(*c.decl, buffer, DataFileNameView);
    EXPECT_FALSE(other.Open());
    EXPECT_EQ(rt::ErrorCode(), rt::err::kInvalidRecordDeclaration);
  }
}

// A buffer of another record type than a typed declaration's does not compile.
static_assert(std::is_constructible_v<rt::DataFile, const rt::RecordDecl<kv::TicRecord>&, kv::TicRecord*,
                                      rt::DataFile::NameVariable>);
static_assert(!std::is_constructible_v<rt::DataFile, const rt::RecordDecl<kv::TicRecord>&, kv::KeyRecord*,
                                       rt::DataFile::NameVariable>);

TEST_F(DataFileTest, ABufferOfAnotherSizeThanTheRecordIsRefused) {
  // Held as a plain rt::FileDecl, the declaration no longer carries its record type. The compiler
  // accepts the mismatched buffer, and the check has to happen at run time.
  rt::FileDecl wider = kv::TicDecl();
  wider.record_size += 1;
  kv::TicRecord record;
  // One byte less than the declared record, passed as plain bytes instead of a typed record.
  std::vector<char> bytes(kv::TicDecl().record_size - 1);
  struct Case {
    const char* what;
    rt::DataFile file;
  } cases[] = {{"record of the narrower layout", {wider, &record, DataFileNameView}},
               {"bytes short of the record", {kv::TicDecl(), bytes, DataFileNameView}}};
  // The constructor reports nothing; the size mismatch shows up when Create or Open is called, and
  // the object stays closed.
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(c.file.Create());
    EXPECT_EQ(rt::ErrorCode(), rt::err::kInvalidDataFile);
    EXPECT_FALSE(c.file.Open());
    EXPECT_EQ(rt::ErrorCode(), rt::err::kInvalidDataFile);
    EXPECT_FALSE(c.file.IsOpen());
  }
}

TEST_F(DataFileTest, AFileOfAnotherKindIsNoDataFile) {
  // The temporary stream closes at the end of this statement, so the text is on disk before Open
  // looks at it.
  std::ofstream(HostFile()) << "PKZIP archive, not a data file\n";
  kv::TicRecord buffer;
  rt::DataFile file(kv::TicDecl(), &buffer, DataFileNameView);
  EXPECT_FALSE(file.Open());
  EXPECT_EQ(rt::ErrorCode(), rt::err::kInvalidDataFile);
}

TEST_F(KeywordFileTest, DamagedKeysAreReportedAndRebuilt) {
  AddTable();
  file_.Close();
  kvtest::EmptyFirstIndex(HostFile());

  EXPECT_FALSE(file_.Open());
  EXPECT_EQ(rt::ErrorCode(), rt::err::kKeyFileMustBeRebuilt);
  EXPECT_FALSE(file_.IsOpen());

  // Opening exclusively is the way in for a repair, since the shared open just refused the file.
  ASSERT_TRUE(file_.Open(rt::access::kExclusive));
  // Being open does not make the damaged key usable: reading by it is refused until BuildKeys has
  // run.
  EXPECT_FALSE(file_.SetToStart(kv::keys::kKeyPhrase));
  EXPECT_EQ(rt::ErrorCode(), rt::err::kKeyFileMustBeRebuilt);
  ASSERT_TRUE(file_.BuildKeys()) << rt::ErrorCode() << " " << rt::ErrorText();
  file_.Close();

  ASSERT_TRUE(file_.Open());
  EXPECT_EQ(PhrasesInOrder(file_, buffer_, kv::keys::kKeyPhrase, false),
            (Strings{"ARCHIVE", "basic", "Game", "Utility", "zip"}));
  // Differs from the stored zip only in letter case and order. The refusal shows that the rebuilt
  // key guards against duplicates again, not just that it sorts.
  buffer_ = Keyword(99, "ZIP");
  EXPECT_FALSE(file_.Add());
  EXPECT_EQ(rt::ErrorCode(), rt::err::kCreatesDuplicateKey);
}

TEST_F(KeywordFileTest, RebuildNeedsTheFileExclusively) {
  AddTable();
  // SetUp opened the file without exclusive use, so the rebuild is refused even though no other
  // process has it open.
  EXPECT_FALSE(file_.BuildKeys());
  EXPECT_EQ(rt::ErrorCode(), rt::err::kAccessDenied);
  // The refused rebuild leaves the file open with its five records.
  EXPECT_EQ(file_.Records(), 5u);
}

}  // namespace
