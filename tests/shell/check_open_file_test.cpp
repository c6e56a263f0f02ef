// Open-or-create of the data files: silent create and open, key rebuild, layout mismatch, other errors.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "runtime/errors.h"
#include "runtime/ui/keys.h"
#include "runtime/ui/virtual_terminal.h"
#include "shell/globals.h"
#include "shell/messages.h"
#include "shell/program_end.h"
#include "tests/shell/screen_helper.h"
#include "tests/shell/shell_fixture.h"

namespace {

namespace ui = rt::ui;

// Each test puts a data file into a certain state, lets kv::CheckOpenFile deal with it, and checks
// the message boxes and the way the call ends. Where a box is expected, the call is usually made
// twice: ScreenWhenWaiting captures the screen at the point where input is missing, then keys are
// queued and ExitCodeOf runs the call again from the beginning. The first run must therefore leave
// the file's state as it was. The files take their names from global paths, which a test can
// change before the call.
class CheckOpenFile : public kvtest::ShellTest {
 protected:
  void SetUp() override {
    kvtest::ShellTest::SetUp();
    kv::TicFilePath = "C:\\KV_TIC";
  }

  // The exit code the program ends with, or -1 when CheckOpenFile returns.
  static int ExitCodeOf(rt::DataFile& file) {
    // The end of the program arrives as an exception, so the test can go on after it. The -1 for a
    // normal return keeps that apart from an exit code of 0.
    try {
      kv::CheckOpenFile(file);
    } catch (const kv::ProgramEnd& end) {
      return end.exit_code;
    }
    return -1;
  }

  void CreateTicFile() {
    // A fatal assertion leaves just this helper; the calling test goes on with its next statement.
    ASSERT_TRUE(kv::TicFile.Create()) << rt::ErrorText();
  }
  // Removes one key's index behind the data layer's back, as a crash in mid-write can leave it.
  void DamageTicKeys() {
    // The index is dropped through SQLite directly, which leaves the records in place and damages
    // the key alone. SQLite needs the host path, not the DOS one. Opening would create a missing
    // file instead of failing, but the DROP INDEX would then report the error.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Host("C:/KV_TIC.DAT").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "DROP INDEX kv_key0", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }

  ui::VirtualSession session_;
};

TEST_F(CheckOpenFile, MissingFileIsCreatedAndOpenedSilently) {
  // No key is queued, so a message box would exhaust the script and fail the test instead of
  // passing unnoticed.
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

  session_->Key(ui::kEnter);
  EXPECT_EQ(ExitCodeOf(kv::TicFile), rt::err::kFileNotFound);  // the second open's error, without a message
  // One Enter answered the creation box. With no key left over and none missing, the second open
  // has failed without a box of its own.
  EXPECT_EQ(session_->Pending(), 0u);
  EXPECT_FALSE(kv::TicFile.IsOpen());
}

// A missing directory gives error 3 rather than the missing-file error that leads to a creation,
// so the operator sees the general error box. The program then ends with its own code for an
// unopened data file.
TEST_F(CheckOpenFile, MissingDirectoryIsReportedAndNeverEndsWithZero) {
  kv::TicFilePath = "C:\\NOWHERE\\KV_TIC";
  const kvtest::WaitingScreen screen = kvtest::ScreenWhenWaiting([] { kv::CheckOpenFile(kv::TicFile); });
  EXPECT_TRUE(screen.Shows("Cause: C:\\NOWHERE\\KV_TIC File could not be opened")) << screen.text;
  EXPECT_TRUE(screen.Shows("Error: 3 - Path Not Found")) << screen.text;

  session_->Key(ui::kEnter);  // Continue
  EXPECT_EQ(ExitCodeOf(kv::TicFile), kv::exit_code::kDataFileNotOpened);
}

TEST_F(CheckOpenFile, DamagedKeysAreRebuilt) {
  CreateTicFile();
  DamageTicKeys();
  // This run stops at the question, so the keys are still damaged when the second run answers it.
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
  // The second station needs a record buffer of its own; it is declared before the file that
  // points to it and so outlives it.
  kv::TicRecord other_buffer;
  rt::DataFile other_station(kv::TicDecl(), &other_buffer, [] { return kv::TicFilePath.view(); });
  // The other station opens the file while its keys are still intact, because after the damage its
  // own open would meet the key error.
  ASSERT_TRUE(other_station.Open());
  DamageTicKeys();

  // This Enter accepts the rebuild, so the captured screen is the second box, the refusal.
  session_->Keys({ui::kEnter});
  const kvtest::WaitingScreen screen = kvtest::ScreenWhenWaiting([] { kv::CheckOpenFile(kv::TicFile); });
  EXPECT_TRUE(screen.Shows("C:\\KV_TIC The file cannot be repaired")) << screen.text;
  EXPECT_TRUE(screen.Shows("while other stations are using it")) << screen.text;
  EXPECT_TRUE(screen.Shows("Press OK to return to DOS")) << screen.text;

  // The run starts over: the first Enter accepts the rebuild again, the second confirms the
  // refusal.
  session_->Keys({ui::kEnter, ui::kEnter});
  EXPECT_EQ(ExitCodeOf(kv::TicFile), 46);
}

TEST_F(CheckOpenFile, LayoutMismatchEndsWith47) {
  // A file written under another record layout (an older version's).
  rt::FileDecl old_layout = kv::TicDecl();
  // The record size must agree with the buffer below, which is 276 characters long. One field and
  // no keys are enough to make the layout differ from the declaration that kv::TicFile uses.
  old_layout.record_size = 276;
  old_layout.fields.resize(1);
  old_layout.keys.clear();
  std::string old_buffer(276, ' ');
  rt::DataFile old_file(old_layout, old_buffer.data(), [] { return kv::TicFilePath.view(); });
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
  // The file was created under the owner id FIRST, so opening it under OTHER gives error 48, which
  // neither a creation nor a key rebuild can cure.
  kvtest::UseSettings({}, {{"KVOwner", "OTHER"}});

  const kvtest::WaitingScreen screen = kvtest::ScreenWhenWaiting([] { kv::CheckOpenFile(kv::ConFile); });
  EXPECT_TRUE(screen.Shows("Cause: C:\\KV_Conf File could not be opened")) << screen.text;
  EXPECT_TRUE(screen.Shows("Error: 48")) << screen.text;

  session_->Key(ui::kEnter);  // Continue
  EXPECT_EQ(ExitCodeOf(kv::ConFile), kv::exit_code::kDataFileNotOpened);
}

TEST_F(CheckOpenFile, AnUnopenedFileEndsWithItsCodeWhicheverButtonTheOperatorChooses) {
  struct Case {
    const char* name;
    int key;
  };
  // Both buttons must lead to the same exit code; the path in the missing directory makes the open
  // fail in both rounds.
  const Case cases[] = {{"Continue", ui::AltKey('C')}, {"Halt", ui::AltKey('H')}};
  kv::TicFilePath = "C:\\NOWHERE\\KV_TIC";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session_->Key(c.key);
    EXPECT_EQ(ExitCodeOf(kv::TicFile), kv::exit_code::kDataFileNotOpened);
    EXPECT_EQ(session_->Pending(), 0u);
  }
}

}  // namespace
