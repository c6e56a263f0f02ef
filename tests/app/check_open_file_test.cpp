// Open-or-create of the data files: silent create and open, key rebuild, layout mismatch, other errors.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "runtime/errors.h"
#include "runtime/ui/keys.h"
#include "runtime/ui/virtual_terminal.h"
#include "app/globals.h"
#include "app/messages.h"
#include "app/program_end.h"
#include "tests/support/damaged_record.h"
#include "tests/support/screen_helper.h"
#include "tests/support/shell_fixture.h"

namespace {

namespace ui = rt::ui;

// Runs kv::CheckOpenFile and kv::ReadFirstRecord on files of drive C: and turns the outcome into
// one number, since both can end the program by throwing kv::ProgramEnd. A test of an error makes
// the call twice: ScreenWhenWaiting captures the box at which it stops, then the answers are
// queued in session_ and ExitCodeOf makes the same call from the start. That works only while the
// first call leaves the file as the setup made it.
class CheckOpenFile : public kvtest::ShellTest {
 protected:
  void SetUp() override {
    kvtest::ShellTest::SetUp();
    // Set after the base setup, so nothing done there can replace it. The data file asks for its
    // name when it needs it, so a test may still assign another path before the first open.
    kv::TicFilePath = "C:\\KV_TIC";
  }

  // The exit code the program ends with, or -2 when ReadFirstRecord returns false, -1 when true.
  static int ExitCodeOfFirstRecord(rt::DataFile& file) {
    // The exit codes expected of this call are positive (35 and 48), so -1 and -2 cannot be
    // mistaken for one and a single EXPECT_EQ covers all three outcomes.
    try {
      return kv::ReadFirstRecord(file) ? -1 : -2;
    } catch (const kv::ProgramEnd& end) {
      return end.exit_code;
    }
  }

  // The exit code the program ends with, or -1 when CheckOpenFile returns.
  static int ExitCodeOf(rt::DataFile& file) {
    try {
      // Only ProgramEnd becomes a number; another exception passes through and fails the test.
      kv::CheckOpenFile(file);
    } catch (const kv::ProgramEnd& end) {
      return end.exit_code;
    }
    return -1;
  }

  void CreateTicFile() {
    // A failed ASSERT in a helper leaves only the helper: the test is marked as failed but goes on
    // with its next line.
    ASSERT_TRUE(kv::TicFile.Create()) << rt::ErrorText();
  }
  // Removes one key's index behind the data layer's back, as a crash in mid-write can leave it.
  void DamageTicKeys() {
    sqlite3* db = nullptr;
    // The path variable has no extension; on the host the file is KV_TIC.DAT, an SQLite database,
    // so plain SQL can reach its index.
    ASSERT_EQ(sqlite3_open(Host("C:/KV_TIC.DAT").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "DROP INDEX kv_key0", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // Closed at once, so this connection holds nothing on the file when the code under test opens
    // it.
    sqlite3_close(db);
  }

  // A configuration file holding one record, closed again.
  void CreateConfigurationFile() {
    kv::ConfigFilePath = "C:\\KV_Conf";
    ASSERT_TRUE(kv::ConFile.Create()) << rt::ErrorText();
    // Create does not replace Open: a record can be added only once the file is open.
    ASSERT_TRUE(kv::ConFile.Open()) << rt::ErrorText();
    ASSERT_TRUE(kv::ConFile.Add()) << rt::ErrorText();
    // The callers change the bytes on the host next and then expect CheckOpenFile to do a real
    // open, so no handle may stay on the file.
    kv::ConFile.Close();
  }

  // Built with the fixture object, before SetUp runs. Its Pending() counts the queued keys not yet
  // read, so 0 after a call shows that every scripted answer was used.
  ui::VirtualSession session_;
};

// Overwrites the root page of one table of a data file with zeros, the file's size unchanged.
void ZeroRootPage(const std::string& path, const char* table) {
  int64_t page = 0;
  int64_t page_size = 0;
  sqlite3* db = nullptr;
  sqlite3_stmt* read = nullptr;
  sqlite3_open(path.c_str(), &db);
  // One row gives both numbers needed to find the page in the file: where the table's tree begins
  // and how large a page is.
  sqlite3_prepare_v2(db, "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master WHERE name = ?",
                     -1, &read, nullptr);
  sqlite3_bind_text(read, 1, table, -1, SQLITE_STATIC);
  if (sqlite3_step(read) == SQLITE_ROW) {
    page = sqlite3_column_int64(read, 0);
    page_size = sqlite3_column_int64(read, 1);
  }
  // The statement goes first, because sqlite3_close refuses a connection that still has one. Both
  // must be gone before the file is written to directly.
  sqlite3_finalize(read);
  sqlite3_close(db);
  // A table that was not found leaves page at 0. Page 1 is excluded as well: it holds the database
  // header and the schema, and zeros there would spoil more than the one table.
  ASSERT_GT(page, 1) << table;
  // Opening for input and output together keeps the present content; output alone would cut the
  // file to nothing.
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  // SQLite numbers pages from 1, so page 3 of a file with 4096-byte pages begins at byte 8192.
  file.seekp((page - 1) * page_size);
  file << std::string(static_cast<size_t>(page_size), '\0');
}

TEST_F(CheckOpenFile, MissingFileIsCreatedAndOpenedSilently) {
  // No key is queued, so a message box would have nothing to close it; -1 therefore means created,
  // opened and returned without a question.
  EXPECT_EQ(ExitCodeOf(kv::TicFile), -1);
  EXPECT_TRUE(kv::TicFile.IsOpen());
  EXPECT_TRUE(HostExists("C:/KV_TIC.DAT"));
  EXPECT_EQ(kv::TicFile.Records(), 0u);
}

TEST_F(CheckOpenFile, OpenFileIsLeftAsItIs) {
  CreateTicFile();
  ASSERT_TRUE(kv::TicFile.Open());
  EXPECT_EQ(ExitCodeOf(kv::TicFile), -1);  // 52 counts as success, without a message
  EXPECT_TRUE(kv::TicFile.IsOpen());
}

TEST_F(CheckOpenFile, FailedCreationIsShownAndEndsWithTheOpenError) {
  // A directory where the file's lock file belongs: the open finds no file, the creation fails.
  drives_->MakeDir('C', "KV_TIC.DAT-lock");
  const kvtest::WaitingScreen screen = kvtest::ScreenWhenWaiting([] { kv::CheckOpenFile(kv::TicFile); });
  EXPECT_TRUE(screen.Shows("The creation of C:\\KV_TIC")) << screen.text;
  EXPECT_TRUE(screen.Shows("failed.  The error received was:")) << screen.text;

  // The failed creation leaves the file missing and the directory in place, so the second run
  // meets the same box and this one Enter answers it.
  session_->Key(ui::kEnter);
  EXPECT_EQ(ExitCodeOf(kv::TicFile), rt::err::kFileNotFound);  // the second open's error, without a message
  EXPECT_EQ(session_->Pending(), 0u);
  EXPECT_FALSE(kv::TicFile.IsOpen());
}

TEST_F(CheckOpenFile, MissingDirectoryIsReportedAndNeverEndsWithZero) {
  // NOWHERE is never made, so the error is 3 (path) and not the missing file that would lead to a
  // silent create.
  kv::TicFilePath = "C:\\NOWHERE\\KV_TIC";
  const kvtest::WaitingScreen screen = kvtest::ScreenWhenWaiting([] { kv::CheckOpenFile(kv::TicFile); });
  EXPECT_TRUE(screen.Shows("Cause: C:\\NOWHERE\\KV_TIC File could not be opened")) << screen.text;
  EXPECT_TRUE(screen.Shows("Error: 3 - Path Not Found")) << screen.text;

  session_->Key(ui::kEnter);  // Continue
  // The exit code is a constant of its own here, not the 3 shown in the box.
  EXPECT_EQ(ExitCodeOf(kv::TicFile), kv::exit_code::kDataFileNotOpened);
}

TEST_F(CheckOpenFile, DamagedKeysAreRebuilt) {
  CreateTicFile();
  DamageTicKeys();
  // The captured run stops at the question, before the rebuild is agreed to, so the index is still
  // missing when ExitCodeOf starts.
  const kvtest::WaitingScreen screen = kvtest::ScreenWhenWaiting([] { kv::CheckOpenFile(kv::TicFile); });
  EXPECT_TRUE(screen.Shows("C:\\KV_TIC Key file is invalid")) << screen.text;
  EXPECT_TRUE(screen.Shows("Press OK to rebuild keyfile")) << screen.text;

  session_->Key(ui::kEnter);
  EXPECT_EQ(ExitCodeOf(kv::TicFile), -1);
  ASSERT_TRUE(kv::TicFile.IsOpen());
  EXPECT_TRUE(kv::TicFile.SetToStart(kv::keys::kTicArea)) << rt::ErrorText();  // the key works again
}

TEST_F(CheckOpenFile, DamagedKeysInUseElsewhereEndWith46) {
  CreateTicFile();
  kv::TicRecord other_buffer;
  rt::DataFile other_station(kv::TicDecl(), &other_buffer, [] { return kv::TicFilePath.view(); });
  // Must come before the damage: once the index is gone, this open would meet the invalid keys
  // itself. The file then stays open to the end of the test, which is what makes the rebuild
  // impossible.
  ASSERT_TRUE(other_station.Open());
  DamageTicKeys();

  // Answers the question about the rebuild, so that the screen captured is the box after it.
  session_->Keys({ui::kEnter});
  const kvtest::WaitingScreen screen = kvtest::ScreenWhenWaiting([] { kv::CheckOpenFile(kv::TicFile); });
  EXPECT_TRUE(screen.Shows("C:\\KV_TIC The file cannot be repaired")) << screen.text;
  EXPECT_TRUE(screen.Shows("while other stations are using it")) << screen.text;
  EXPECT_TRUE(screen.Shows("Press OK to return to DOS")) << screen.text;

  // The refused rebuild changed nothing, so the second run shows both boxes again and needs an
  // Enter for each.
  session_->Keys({ui::kEnter, ui::kEnter});
  EXPECT_EQ(ExitCodeOf(kv::TicFile), 46);
}

TEST_F(CheckOpenFile, ARebuildThatFailsOnItsOwnIsNotBlamedOnOtherStations) {
  CreateTicFile();
  DamageTicKeys();
  drives_->MakeDir('C', "KV_TIC.DAT-rebuilt");  // where the rebuilt copy is written

  session_->Keys({ui::kEnter});
  const kvtest::WaitingScreen screen = kvtest::ScreenWhenWaiting([] { kv::CheckOpenFile(kv::TicFile); });
  EXPECT_TRUE(screen.Shows("Cause: C:\\KV_TIC Key file could not be rebuilt")) << screen.text;
  EXPECT_FALSE(screen.Shows("while other stations are using it")) << screen.text;

  session_->Keys({ui::kEnter, ui::kEnter});  // the rebuild box, then Continue
  const int exit_code = ExitCodeOf(kv::TicFile);
  // The test leaves the exact code open. It must not be 0, which would read as success, nor the
  // code kept for keys that other stations hold.
  EXPECT_NE(exit_code, 0);
  EXPECT_NE(exit_code, kv::exit_code::kKeysCannotBeRebuilt);
}

TEST_F(CheckOpenFile, MalformedFileIsAnInvalidDataFileAndNoKeyDamage) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing. They return void,
    // which ASSERT_EQ needs inside them.
    void (*spoil)(const std::string& path);
  };
  const Case cases[] = {
      {"cut to half its size",
       [](const std::string& path) {
         ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(std::filesystem::file_size(path) / 2)), 0);
       }},
      {"record table overwritten with zeros",
       [](const std::string& path) { ZeroRootPage(path, "kv_records"); }},
      {"layout table overwritten with zeros", [](const std::string& path) { ZeroRootPage(path, "kv_layout"); }},
      {"a text file",
       [](const std::string& path) { std::ofstream(path, std::ios::binary) << std::string(8192, 'x'); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Create runs over the file the previous case spoiled, so each case starts from a whole file
    // with one record.
    CreateConfigurationFile();
    c.spoil(Host("C:/KV_Conf.DAT"));
    const kvtest::WaitingScreen screen = kvtest::ScreenWhenWaiting([] { kv::CheckOpenFile(kv::ConFile); });
    EXPECT_TRUE(screen.Shows("Cause: C:\\KV_Conf File could not be opened")) << screen.text;
    EXPECT_TRUE(screen.Shows("Error: 36 - Invalid Data File")) << screen.text;
    // A malformed file must not be offered the key rebuild, which is meant for a file whose
    // records are still readable.
    EXPECT_FALSE(screen.Shows("Key file is invalid")) << screen.text;

    session_->Key(ui::kEnter);  // Continue
    // This error ends the program with its own number, 36, while a missing path ends with
    // kDataFileNotOpened.
    EXPECT_EQ(ExitCodeOf(kv::ConFile), rt::err::kInvalidDataFile);
    EXPECT_EQ(session_->Pending(), 0u);
    EXPECT_FALSE(kv::ConFile.IsOpen());
  }
}

TEST_F(CheckOpenFile, OnlyAFileWithoutRecordsHasNoFirstRecord) {
  struct Case {
    const char* name;
    int records;                // added after the create
    bool delete_first;
    bool flip_bit_in_first;
    int expected;               // -2: no record, -1: read, else the exit code
    const char* reported;       // the error line of the report, "" for none
  };
  const Case cases[] = {
      {"no record at all", 0, false, false, -2, ""},
      {"a readable record 1", 1, false, false, -1, ""},
      {"a flipped bit in record 1", 1, false, true, rt::err::kInvalidOwner, "Error: 48 - Record cannot be decrypted"},
      {"record 1 deleted, record 2 there", 2, true, false, rt::err::kRecordNotFound, "Error: 35"},
  };
  kv::ConfigFilePath = "C:\\KV_Conf";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(kv::ConFile.Create()) << rt::ErrorText();
    ASSERT_TRUE(kv::ConFile.Open()) << rt::ErrorText();
    for (int i = 0; i < c.records; ++i) ASSERT_TRUE(kv::ConFile.Add()) << rt::ErrorText();
    if (c.delete_first) {
      // Delete works on the record last read, so record 1 is fetched first. Record 2 keeps its
      // number, so the file has one record and still none at number 1: error 35, not the -2 of an
      // empty file.
      ASSERT_TRUE(kv::ConFile.GetByRecord(1));
      ASSERT_TRUE(kv::ConFile.Delete());
    }
    if (c.flip_bit_in_first) {
      // The bit is changed on the host while the file is closed. The open after it still succeeds,
      // so the damage comes to light only when the record is read.
      kv::ConFile.Close();
      ASSERT_TRUE(kvtest::FlipBitInRecord(Host("C:/KV_Conf.DAT"), 1));
      ASSERT_TRUE(kv::ConFile.Open()) << rt::ErrorText();
    }
    // Cases with a report run twice: here for the screen, then below for the exit code, with the
    // Enter queued between them. The others must finish without any key.
    if (*c.reported != '\0') {
      const kvtest::WaitingScreen screen = kvtest::ScreenWhenWaiting([] { kv::ReadFirstRecord(kv::ConFile); });
      EXPECT_TRUE(screen.Shows("Cause: C:\\KV_Conf Record 1 could not be read")) << screen.text;
      EXPECT_TRUE(screen.Shows(c.reported)) << screen.text;
      session_->Key(ui::kEnter);  // Continue
    }
    EXPECT_EQ(ExitCodeOfFirstRecord(kv::ConFile), c.expected);
    EXPECT_EQ(session_->Pending(), 0u);
    // Reading must not change the count: 2 added and 1 deleted leave 1, and the record with the
    // flipped bit still counts as 1.
    EXPECT_EQ(kv::ConFile.Records(), static_cast<uint32_t>(c.records - (c.delete_first ? 1 : 0)));
    // The next case creates the same file anew, so this one must be closed.
    kv::ConFile.Close();
  }
}

TEST_F(CheckOpenFile, LayoutMismatchEndsWith47) {
  // A file written under another record layout (an older version's).
  rt::FileDecl old_layout = kv::TicDecl();
  // Size, fields and keys all differ from TicDecl. The keys are emptied because they could refer
  // to fields that the resize drops.
  old_layout.record_size = 276;
  old_layout.fields.resize(1);
  old_layout.keys.clear();
  // The buffer has the 276 bytes of the declared record and is declared before old_file, so it
  // outlives it.
  std::string old_buffer(276, ' ');
  rt::DataFile old_file(old_layout, old_buffer, [] { return kv::TicFilePath.view(); });
  ASSERT_TRUE(old_file.Create()) << rt::ErrorText();

  const kvtest::WaitingScreen screen = kvtest::ScreenWhenWaiting([] { kv::CheckOpenFile(kv::TicFile); });
  EXPECT_TRUE(screen.Shows("Error accessing: C:\\KV_TIC")) << screen.text;
  EXPECT_TRUE(screen.Shows("Code: 47 Invalid Record Declaration")) << screen.text;
  EXPECT_TRUE(screen.Shows("Press OK to return to DOS")) << screen.text;

  session_->Key(ui::kEnter);
  EXPECT_EQ(ExitCodeOf(kv::TicFile), 47);
  EXPECT_FALSE(kv::TicFile.IsOpen());
}

TEST_F(CheckOpenFile, OtherErrorIsReportedAndNeverEndsWithZero) {
  kv::ConfigFilePath = "C:\\KV_Conf";
  kvtest::UseSettings({}, {{"KVOwner", "FIRST"}});
  ASSERT_TRUE(kv::ConFile.Create()) << rt::ErrorText();
  // The owner changes between the create and the open: the file was written under FIRST and is now
  // opened under OTHER, which gives error 48.
  kvtest::UseSettings({}, {{"KVOwner", "OTHER"}});

  const kvtest::WaitingScreen screen = kvtest::ScreenWhenWaiting([] { kv::CheckOpenFile(kv::ConFile); });
  EXPECT_TRUE(screen.Shows("Cause: C:\\KV_Conf File could not be opened")) << screen.text;
  EXPECT_TRUE(screen.Shows("Error: 48")) << screen.text;

  session_->Key(ui::kEnter);  // Continue
  // An open that fails with 48 ends with the common code, whereas ReadFirstRecord ends with 48
  // itself for a record it cannot decrypt.
  EXPECT_EQ(ExitCodeOf(kv::ConFile), kv::exit_code::kDataFileNotOpened);
}

TEST_F(CheckOpenFile, AnUnopenedFileEndsWithItsCodeWhicheverButtonTheOperatorChooses) {
  struct Case {
    const char* name;
    int key;
  };
  const Case cases[] = {{"Continue", ui::AltKey('C')}, {"Halt", ui::AltKey('H')}};
  // The path fails the same way each time, so the two cases differ only in the button pressed.
  kv::TicFilePath = "C:\\NOWHERE\\KV_TIC";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session_->Key(c.key);
    EXPECT_EQ(ExitCodeOf(kv::TicFile), kv::exit_code::kDataFileNotOpened);
    EXPECT_EQ(session_->Pending(), 0u);
  }
}

}  // namespace
