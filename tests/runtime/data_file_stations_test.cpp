// Keyed data files shared by two processes: holds, a killed holder, changes, adds and the key rebuild.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "runtime/errors.h"
#include "tests/support/data_file_fixture.h"

namespace {

using kvtest::DataFileNameView;
using kvtest::Keyword;

// A second station: a forked process that runs one data-file call per command and answers with the
// error code it ended with.
class Station {
 public:
  // Each letter selects one case in Serve, which runs in the forked process.
  enum Op : char { kOpen = 'o', kHold = 'h', kPut = 'p', kDelete = 'd', kAdd = 'a', kClose = 'c' };

  // One pipe carries commands to the child, the other carries error codes back. Each side closes
  // the ends it does not use; if the child kept its copy of the command pipe's write end, its read
  // would never see the end and the destructor would wait forever.
  Station() {
    int to_child[2];
    int to_parent[2];
    if (pipe(to_child) != 0 || pipe(to_parent) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(to_child[1]);
      close(to_parent[0]);
      Serve(to_child[0], to_parent[1]);
      // _exit leaves at once, so the child neither runs the test program's exit handlers nor
      // flushes output buffers it copied from the parent.
      _exit(0);
    }
    close(to_child[0]);
    close(to_parent[1]);
    commands_ = to_child[1];
    replies_ = to_parent[0];
  }
  ~Station() {
    // Closing the command pipe ends the loop in Serve, and only then can waitpid return. After
    // Kill there is no process left to wait for, which pid_ = -1 records.
    close(commands_);
    close(replies_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }

  // The error code of the call: open (arg: mode), hold-and-get by phrase (arg: seconds), put the
  // current record with a new path, delete the current record, add a record (arg: order), close.
  int Run(Op op, int arg = 0, std::string_view text = "") {
    Command command{op, arg, {}};
    // The text starts out zeroed and at most 63 of its 64 bytes are filled, so it always ends with
    // a zero. Longer text is cut.
    std::memcpy(command.text, text.data(), std::min(text.size(), sizeof command.text - 1));
    int code = -1;
    if (write(commands_, &command, sizeof command) != sizeof command) return -1;
    // Waiting for the reply makes the two processes take turns: when Run returns, the station has
    // finished its call. The tests need no sleeps for that reason.
    if (read(replies_, &code, sizeof code) != sizeof code) return -1;
    return code;
  }
  // SIGKILL gives the child no chance to close its file or release a hold. Waiting for it makes
  // sure the process is really gone before the test goes on.
  void Kill() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  // Travels through the pipe as raw bytes, so it must hold the text itself and no pointers.
  struct Command {
    Op op;
    int arg;
    char text[64];
  };

  static void Serve(int commands, int replies) {
    kv::KeyRecord buffer;
    rt::DataFile file(kv::KeyDecl(), &buffer, DataFileNameView);
    Command command{};
    while (read(commands, &command, sizeof command) == sizeof command) {
      // Without this, the reply to a successful command could still carry the error of an earlier
      // one.
      rt::ClearError();
      switch (command.op) {
        case kOpen:
          file.Open(command.arg);
          break;
        case kHold:
          buffer = Keyword(0, command.text);
          // The hold applies to the read that follows, so a refusal shows up as the error of
          // GetByKey.
          file.Hold(command.arg);
          file.GetByKey(kv::keys::kKeyPhrase);
          break;
        case kPut:
          // Only the path changes. The other fields are those the preceding kHold read, so kPut
          // and kDelete need a successful kHold before them.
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
        case kClose:
          file.Close();
          break;
      }
      const int code = rt::ErrorCode();
      if (write(replies, &code, sizeof code) != sizeof code) return;
    }
  }

  pid_t pid_ = -1;
  int commands_ = -1;
  int replies_ = -1;
};

class StationsTest : public kvtest::DataFileTest {
 protected:
  // The file is filled and closed before the station forks, so the station inherits nothing open.
  void SetUp() override {
    DataFileTest::SetUp();
    CreateOpen(file_);
    for (const char* phrase : {"Archive", "Game", "Utility"}) {
      // Records() is the count before the add, so the three records get the orders 0, 1 and 2 and
      // the record numbers 1, 2 and 3.
      buffer_ = Keyword(static_cast<int>(file_.Records()), phrase);
      ASSERT_TRUE(file_.Add());
    }
    file_.Close();
  }
  // False means the read was refused or found nothing; rt::ErrorCode() tells which.
  bool HoldAndGet(std::string_view phrase, int seconds) {
    buffer_ = Keyword(0, phrase);
    file_.Hold(seconds);
    return file_.GetByKey(kv::keys::kKeyPhrase);
  }

  // Declared before file_, which is given its address and reads records into it.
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
  // Taken while the record is readable, as the way back to it once the refused read has failed.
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

  // The station never released its hold, so the success below shows that a hold does not outlive
  // its process.
  other.Kill();
  EXPECT_TRUE(HoldAndGet("Game", 1)) << rt::ErrorCode();
}

// The record changes hands in turn: the station's put frees it for this process, Release gives it
// back, and the station's close frees it again.
TEST_F(StationsTest, HoldEndsWithThePutReleaseOrClose) {
  Station other;
  ASSERT_EQ(other.Run(Station::kOpen, rt::access::kShared), 0);
  ASSERT_TRUE(file_.Open());

  ASSERT_EQ(other.Run(Station::kHold, 0, "Game"), 0);
  EXPECT_FALSE(HoldAndGet("Game", 0));
  ASSERT_EQ(other.Run(Station::kPut, 0, "C:\\NEWGAMES"), 0);
  ASSERT_TRUE(HoldAndGet("Game", 0)) << "the holder's put released the record";
  EXPECT_EQ(buffer_.PATH.str(), "C:\\NEWGAMES");

  // The successful HoldAndGet above made this process the holder, so now the station is the one
  // refused.
  EXPECT_EQ(other.Run(Station::kHold, 0, "Game"), rt::err::kRecordAlreadyHeld);
  file_.Release();
  EXPECT_EQ(other.Run(Station::kHold, 0, "Game"), 0);
  EXPECT_EQ(other.Run(Station::kClose), 0);
  EXPECT_TRUE(HoldAndGet("Game", 0)) << "closing the file released the record";
}

// Utility is record 3 and the last one. Once it is deleted, the next add gets number 3 again, and
// a hold tied to that number would hit Newcomer.
TEST_F(StationsTest, HoldersDeleteFreesTheRecordNumberForTheNextRecord) {
  Station other;
  ASSERT_EQ(other.Run(Station::kOpen, rt::access::kShared), 0);
  ASSERT_TRUE(file_.Open());
  ASSERT_EQ(other.Run(Station::kHold, 0, "Utility"), 0);
  ASSERT_EQ(other.Run(Station::kDelete), 0);

  // The last record's number is handed out again; a hold left behind would lock the new record.
  buffer_ = Keyword(9, "Newcomer");
  ASSERT_TRUE(file_.Add());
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

  // This process has read the same record without a hold, and that does not stand in the station's
  // way.
  ASSERT_EQ(other.Run(Station::kHold, 2, "Game"), 0);
  ASSERT_EQ(other.Run(Station::kPut, 0, "C:\\CHANGED"), 0);
  // Reset followed by Next reads the same record again from the file, so the buffer gets the
  // station's path in place of the one read earlier.
  ASSERT_TRUE(file_.Reset(kv::keys::kKeyPhrase, position));
  ASSERT_TRUE(file_.Next());
  EXPECT_EQ(buffer_.PATH.str(), "C:\\CHANGED");

  ASSERT_EQ(other.Run(Station::kAdd, 7, "Newcomer"), 0);
  // Order 8 and capital letters differ from what the station stored. The match rests on the phrase
  // alone, compared without regard to case.
  buffer_ = Keyword(8, "NEWCOMER");
  EXPECT_TRUE(file_.Duplicate(kv::keys::kKeyPhrase));
  EXPECT_EQ(file_.Records(), 4u);
  EXPECT_EQ(other.Run(Station::kAdd, 9, "game"), rt::err::kCreatesDuplicateKey);
}

TEST_F(StationsTest, ExclusiveUseAndRebuildFailWhileAnotherProcessHasTheFileOpen) {
  Station other;
  ASSERT_EQ(other.Run(Station::kOpen, rt::access::kShared), 0);
  // The keys are damaged while the station keeps the file open, so this process can neither use
  // the file normally nor get it alone for the repair.
  kvtest::EmptyFirstIndex(HostFile());

  EXPECT_FALSE(file_.Open());
  EXPECT_EQ(rt::ErrorCode(), rt::err::kKeyFileMustBeRebuilt);
  EXPECT_FALSE(file_.Open(rt::access::kExclusive));
  EXPECT_EQ(rt::ErrorCode(), rt::err::kAccessDenied);
  EXPECT_FALSE(file_.BuildKeys());
  EXPECT_FALSE(file_.Create()) << "a file in use is not replaced";
  EXPECT_EQ(rt::ErrorCode(), rt::err::kAccessDenied);

  ASSERT_EQ(other.Run(Station::kClose), 0);
  // An exclusive open is let through although the keys are damaged, since BuildKeys needs it. As
  // long as it lasts, the station cannot open the file.
  ASSERT_TRUE(file_.Open(rt::access::kExclusive));
  EXPECT_EQ(other.Run(Station::kOpen, rt::access::kShared), rt::err::kAccessDenied);
  ASSERT_TRUE(file_.BuildKeys());
  // The exclusive use has to end first. The open after it would fail again if the rebuild had left
  // the keys damaged.
  file_.Close();
  ASSERT_TRUE(file_.Open());
  EXPECT_EQ(kvtest::PhrasesInOrder(file_, buffer_, kv::keys::kKeyPhrase, false),
            (std::vector<std::string>{"Archive", "Game", "Utility"}));
}

}  // namespace
