// Every host file call of a small run, in turn, fails or kills the run; one ordinary run after it must
// leave the same files and listings as a run without a fault.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/processing_run.h"
#include "runtime/host_calls.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/fault_cases.h"

namespace kvtest {
namespace {

namespace fs = std::filesystem;
namespace host = rt::host;

// What the run's trees hold: each file's bytes, a listing's lines in order of their text (a file
// placed by the second run comes later in its listing than it would have).
using Tree = std::map<std::string, std::string>;

struct Outcome {
  bool killed = false;
  int code = 0;  // the RunOutcome when not killed
};

class FaultLoopTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    UseSettings({"/BATCH"});
    kv::CON.BASEDON = "A";
    kv::CON.CHECKTIC = 1;
    kv::CON.CHECKTEXT = 1;
    kv::CON.TEXTFILES = "C:\\LISTS\\*.LST";
    drives_->WriteFile('C', "LISTS/NEW.LST",
                       "BETA.ZIP          100   1-01-95  A remote utility\r\n"
                       "STAY.ZIP          100   1-01-95  Keep it where it is\r\n");
    AddKeyword(1, "REMOTE", "D:\\AREA", "D:\\AREA\\AREA.BBS");
    AddKeyword(2, "KEEP", "C:\\UP", "C:\\FILES\\FILES.BBS");
    kv::TIC = kv::TicRecord{};
    kv::TIC.AREA = "UTILS";
    kv::TIC.PATH = "C:\\AREA";
    kv::TIC.LISTING = "C:\\AREA\\AREA.BBS";
    ASSERT_TRUE(kv::TicFile.Add()) << rt::ErrorText();
    kv::TIC = kv::TicRecord{};
    // Drive D: stands for another file system: every move there is a copy.
    host::SeparateFileSystem(drives_->Root('D'));
  }
  void TearDown() override {
    host::SeparateFileSystem("");
    EngineTest::TearDown();
  }

  // The processing directory and the destinations as each case starts.
  void Restore() const {
    for (const auto& [letter, dir] : {std::pair{'C', "UP"}, {'C', "FILES"}, {'C', "AREA"}, {'D', "AREA"}}) {
      fs::remove_all(drives_->Host(letter, dir));
      drives_->MakeDir(letter, dir);
    }
    for (const char* name : {"ALPHA.ZIP", "BETA.ZIP", "STAY.ZIP", "GAMMA.ZIP"}) {
      drives_->WriteFile('C', std::string("UP/") + name, std::string(100, name[0]));
    }
    drives_->WriteFile('C', "UP/GAMMA.TIC", "Area UTILS\r\nFile GAMMA.ZIP\r\nDesc A tool by TIC\r\n");
    drives_->WriteFile('C', "FILES/FILES.BBS", "OLD.ZIP           100   1-05-95  Listed before\r\n");
  }

  Tree Snapshot() const {
    Tree tree;
    for (const auto& [letter, dir] : {std::pair{'C', "UP"}, {'C', "FILES"}, {'C', "AREA"}, {'D', "AREA"}}) {
      const std::string root = drives_->Host(letter, dir);
      for (const fs::directory_entry& item : fs::recursive_directory_iterator(root)) {
        const std::string key = std::string(1, letter) + "/" + dir + item.path().string().substr(root.size());
        if (!item.is_regular_file()) {
          tree[key] = "(not a file)";
          continue;
        }
        std::string bytes = ReadHostFile(item.path());
        if (item.path().extension() == ".BBS") bytes = SortedLines(bytes);
        tree[key] = bytes;
      }
    }
    return tree;
  }

  static std::string SortedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line, '\n');) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
  }

  // One run in a child process, failing or killed at the fault.
  static Outcome RunInChild(const std::optional<host::Fault>& fault) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      std::freopen("/dev/null", "w", stderr);
      host::ArmFault(fault);
      int code = 98;
      try {
        code = static_cast<int>(kv::RunProcessing());
      } catch (...) {
        code = 99;
      }
      ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) return {true, 0};
    return {false, WEXITSTATUS(status)};
  }

  // How many calls of each kind a run without a fault makes.
  static std::vector<long> CountCalls() {
    int pipe_fds[2];
    EXPECT_EQ(::pipe(pipe_fds), 0);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      std::freopen("/dev/null", "w", stderr);
      host::ArmFault(std::nullopt);
      kv::RunProcessing();
      long counts[host::kCallKinds];
      for (int kind = 0; kind < host::kCallKinds; ++kind) counts[kind] = host::CallsMade(static_cast<host::CallKind>(kind));
      const ssize_t put = ::write(pipe_fds[1], counts, sizeof counts);
      ::_exit(put == sizeof counts ? 0 : 1);
    }
    ::close(pipe_fds[1]);
    long counts[host::kCallKinds] = {};
    const ssize_t got = ::read(pipe_fds[0], counts, sizeof counts);
    ::close(pipe_fds[0]);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(got, static_cast<ssize_t>(sizeof counts));
    return std::vector<long>(counts, counts + host::kCallKinds);
  }
};

std::string Differences(const Tree& want, const Tree& got) {
  std::string text;
  for (const auto& [name, bytes] : want) {
    const auto it = got.find(name);
    if (it == got.end()) text += "  missing " + name + "\n";
    else if (it->second != bytes) text += "  differs " + name + ":\n" + it->second + "  instead of\n" + bytes;
  }
  for (const auto& [name, bytes] : got) {
    if (want.count(name) == 0) text += "  stray " + name + "\n";
  }
  return text;
}

TEST_F(FaultLoopTest, EveryFaultAtEveryCallIsMadeGoodByTheNextRun) {
  Restore();
  const std::vector<long> counts = CountCalls();
  Restore();
  ASSERT_EQ(RunInChild(std::nullopt).code, static_cast<int>(kv::RunOutcome::kDone));
  const Tree reference = Snapshot();
  ASSERT_FALSE(reference.count("D/AREA/BETA.ZIP") == 0) << Differences({}, reference);
  ASSERT_TRUE(reference.count("C/UP/STAY.ZIP") == 1);

  const int cases = ForEachFault("placement run", counts.data(), [&](const host::Fault& fault, const std::string& trace) {
    Restore();
    const Outcome first = RunInChild(fault);
    // A run that ends 0 did all it had to.
    if (!first.killed && first.code == static_cast<int>(kv::RunOutcome::kDone)) {
      // Only an empty journal that could not be removed may stay, for the next run to remove.
      Tree after = Snapshot();
      if (after.count("C/UP/.kvplace") == 1 && after["C/UP/.kvplace"].empty()) after.erase("C/UP/.kvplace");
      const std::string left = Differences(reference, after);
      EXPECT_EQ(left, "") << trace << ": the run ended 0 and left\n" << left;
    }
    const Outcome second = RunInChild(std::nullopt);
    EXPECT_EQ(second.code, static_cast<int>(kv::RunOutcome::kDone)) << trace << " (rerun)";
    const std::string left = Differences(reference, Snapshot());
    EXPECT_EQ(left, "") << trace << " then a rerun left\n" << left;
  });
  EXPECT_GT(cases, 0);
}

}  // namespace
}  // namespace kvtest
