// One run per processing directory: a second run, in this process or another, refuses and changes nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <future>
#include <map>
#include <sstream>
#include <string>

#include "engine/processing_run.h"
#include "runtime/directory_lock.h"
#include "runtime/ui/keys.h"
#include "app/globals.h"
#include "app/program_end.h"
#include "tests/engine/engine_fixture.h"
#include "tests/shell/e2e_support.h"
#include "tests/support/archive_maker.h"

namespace kvtest {
namespace {

namespace fs = std::filesystem;

// From the menu the operator is told, and the run acts on no file; the lock ends with its holder.
TEST_F(EngineTest, AMenuRunOverAHeldDirectorySaysAnotherStationIsProcessingIt) {
  MakeFile("UP/ALPHA.ZIP", 10);
  int error = 0;
  auto other_station = rt::DirectoryLock::Take(drives_->Host('C', "UP/KVRUN$$$.$$$"), error);
  ASSERT_TRUE(other_station) << error;
  terminal_->Key(rt::ui::kEnter);
  kv::RunProcessing();
  EXPECT_TRUE(SawOnScreen("Another station is processing"));
  EXPECT_TRUE(SawOnScreen("C:\\UP"));
  EXPECT_EQ(terminal_->Pending(), 0u);
  EXPECT_TRUE(Exists("UP/ALPHA.ZIP"));
  EXPECT_FALSE(Exists("FILES/FILES.BBS"));
  EXPECT_EQ(rt::Dos().CurrentDirectory(), "C:\\");

  other_station.reset();
  kv::RunProcessing();
  EXPECT_TRUE(Exists("FILES/ALPHA.ZIP"));
  EXPECT_FALSE(Exists("UP/KVRUN$$$.$$$")) << "the run takes its lock file away";
  EXPECT_FALSE(Exists("FILES/KVRUN$$$.$$$")) << "the lock file is never listed or moved";
}

// Something that is no file in the lock file's place is named for what it is, and nothing is processed.
TEST_F(EngineTest, APipeInPlaceOfTheLockFileIsNamed) {
  MakeFile("UP/ALPHA.ZIP", 10);
  ASSERT_EQ(0, ::mkfifo(drives_->Host('C', "UP/KVRUN$$$.$$$").c_str(), 0600));
  terminal_->Key(rt::ui::kEnter);
  kv::RunProcessing();
  EXPECT_TRUE(SawOnScreen("Cannot lock the directory to process"));
  EXPECT_TRUE(SawOnScreen("KVRUN$$$.$$$ is a named pipe"));
  EXPECT_TRUE(Exists("UP/ALPHA.ZIP"));
}

// Two "/BATCH" runs of the program over one directory of ZIPs, each with its own FILE_ID.DIZ.
// The first is held inside its run (its interpreter waits on a pipe) while the second starts.
class ConcurrentBatchRuns : public ::testing::Test {
 protected:
  static constexpr int kUploads = 300;

  void SetUp() override {
    if (!fs::exists(KestrovaProgram())) GTEST_SKIP() << "kestrova is not built";
    ASSERT_TRUE(InstallPrograms(drives_, 'C')) << "build the pkzip, pkunzip, lha and kvcmd targets";
    for (const char* dir : {"DATA", "FILES", "UP"}) drives_.MakeDir('C', dir);
    for (int n = 0; n < kUploads; ++n) {
      ASSERT_TRUE(MakeArchive(drives_, 'C', "UP/" + Upload(n), Packer::kZip,
                              {{"FILE_ID.DIZ", DosText({Description(n)})}, {"PROG.EXE", "MZ"}}));
    }
    // Described only by the documentation pass, which runs the interpreter.
    ASSERT_TRUE(MakeArchive(drives_, 'C', "UP/ZZDOCS.ZIP", Packer::kZip,
                            {{"README.TXT", DosText({"Documents only"})}}));
    UseSettings({});
    kv::ClearGlobals();
    ASSERT_TRUE(CreateDataFiles()) << rt::ErrorText();
    UsePlainRun();
    kv::CON.CHECKDIZ = kv::CON.CHECKDOC = 1;
    ASSERT_TRUE(kv::ConFile.Add()) << rt::ErrorText();
    kv::ClearGlobals();

    gate_ = drives_.Host('C', "GATE");
    started_ = drives_.Host('C', "STARTED");
    ASSERT_EQ(0, ::mkfifo(gate_.c_str(), 0600));
    const std::string interpreter = drives_.Host('C', "HELD.SH");
    drives_.WriteFile('C', "HELD.SH",
                      "#!/bin/sh\nif [ -p '" + gate_ + "' ]; then : > '" + started_ + "'; /bin/cat '" + gate_ +
                          "' > /dev/null; fi\nexec '" + drives_.Host('C', "BIN/kvcmd") + "' \"$@\"\n");
    fs::permissions(interpreter, fs::perms::owner_all);
    arguments_ = {"/BATCH", "KVPath=C:\\DATA", "PATH=C:\\BIN", "COMSPEC=" + interpreter};
  }

  static std::string Upload(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "UP%03d.ZIP", n);
    return name;
  }
  static std::string Description(int n) { return "Upload number " + std::to_string(n); }

  PlainRun Run(const std::string& name) const {
    const std::string dir = drives_.Root('C');
    return RunWithoutTerminal(dir, arguments_, dir + "/" + name + ".out", dir + "/" + name + ".err");
  }
  std::string ErrorOutput(const std::string& name) const { return ReadHostFile(drives_.Root('C') + "/" + name + ".err"); }

  // Lets the held interpreter go on (if one waits); later calls pass straight through.
  void OpenGate() const {
    const int fd = ::open(gate_.c_str(), O_WRONLY | O_NONBLOCK);
    ::unlink(gate_.c_str());
    if (fd >= 0) ::close(fd);
  }

  TempDrives drives_{"C"};
  std::string gate_, started_;
  std::vector<std::string> arguments_;
};

TEST_F(ConcurrentBatchRuns, TheSecondRunRefusesAndEveryFileIsListedOnce) {
  std::future<PlainRun> first = std::async(std::launch::async, [this] { return Run("first"); });
  const bool held = Eventually([this] { return fs::exists(started_); });
  if (!held) OpenGate();  // never leave the first run waiting
  ASSERT_TRUE(held) << "the first run never reached the documentation pass";

  const PlainRun second = Run("second");
  OpenGate();
  const PlainRun first_run = first.get();

  ASSERT_TRUE(second.ended);
  EXPECT_EQ(kv::exit_code::kDirectoryNotLocked, second.exit_code);
  EXPECT_EQ("Kestrova: another station is processing C:\\UP (" + drives_.Host('C', "UP") + ")\n", ErrorOutput("second"));
  ASSERT_TRUE(first_run.ended);
  EXPECT_EQ(0, first_run.exit_code);
  EXPECT_EQ("", ErrorOutput("first"));

  // Each upload once, with its own description, and moved; nothing left in the processing directory.
  std::map<std::string, int> times_listed;
  std::map<std::string, std::string> described;
  std::istringstream listing(drives_.ReadFile('C', "FILES/FILES.BBS"));
  for (std::string line; std::getline(listing, line);) {
    const std::string name = line.substr(0, line.find(' '));
    ++times_listed[name];
    described[name] = line;
  }
  EXPECT_EQ(static_cast<size_t>(kUploads + 1), times_listed.size());
  for (int n = 0; n < kUploads; ++n) {
    SCOPED_TRACE(Upload(n));
    EXPECT_EQ(1, times_listed[Upload(n)]);
    EXPECT_NE(std::string::npos, described[Upload(n)].find(Description(n) + "\r"));
    EXPECT_TRUE(drives_.HostExists('C', "FILES/" + Upload(n)));
  }
  EXPECT_EQ(1, times_listed["ZZDOCS.ZIP"]);
  EXPECT_TRUE(fs::is_empty(drives_.Host('C', "UP")));
}

}  // namespace
}  // namespace kvtest
