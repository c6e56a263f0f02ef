// The archiver search over PATH: order of the directories, first find wins, configured commands kept,
// host directories outside every drive, and the report of the programs that cannot be found.
#include "app/archiver_detect.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "runtime/dos_view.h"
#include "runtime/errors.h"
#include "runtime/listing_cache.h"
#include "runtime/share_lock.h"

#include "app/globals.h"
#include "tests/support/shell_fixture.h"
#include "tests/support/station.h"

namespace {

struct Commands {
  std::string zip_add, zip_extract, arj_extract, arj_add, lha_extract, lha_add;
};

struct DetectCase {
  std::string name;
  std::string path;                 // the PATH setting
  std::vector<std::string> programs;  // host executables to create ("C:/DOS/arj")
  Commands configured;              // the CON fields before the search
  Commands expected;                // the working commands after it
};

class DetectArchivers : public kvtest::ShellTest {
 protected:
  // A host directory that neither drive holds, as /usr/bin is when only DRIVE_C=/srv/bbs is mapped.
  void SetUp() override {
    kvtest::ShellTest::SetUp();
    outside_ = ::testing::TempDir() + "kv_outside_" + std::to_string(::getpid());
    std::filesystem::remove_all(outside_);
    std::filesystem::create_directories(outside_);
  }
  void TearDown() override {
    std::filesystem::remove_all(outside_);
    kvtest::ShellTest::TearDown();
  }
  void MakeOutsideProgram(const std::string& name) const {
    std::ofstream(outside_ + "/" + name) << "program";
    chmod((outside_ + "/" + name).c_str(), 0755);
  }

  std::string outside_;
};

TEST_F(DetectArchivers, SearchesPathInOrder) {
  const std::string long_command = "C:\\A\\VERY\\LONG\\DIRECTORY\\NAME\\THAT\\GOES\\ON\\AND\\ON\\PKZIP.EXE -ex -rp";
  const DetectCase cases[] = {
      {"nothing found: ARJ and LHA fall back, ZIP stays blank", "C:\\DOS", {}, {},
       {"", "", "ARJ E ", "ARJ A ", "LHA E ", "LHA A "}},
      {"an empty entry probes the root of the current drive", "C:\\DOS;;D:\\UTIL",
       {"C:/pkzip", "D:/UTIL/PKUNZIP", "D:/UTIL/pkzip", "D:/UTIL/lha"}, {},
       {"\\PKZIP.EXE", "D:\\UTIL\\PKUNZIP.EXE", "ARJ E ", "ARJ A ", "D:\\UTIL\\LHA.EXE E ", "D:\\UTIL\\LHA.EXE A "}},
      {"the first ARJ.EXE on the PATH wins", "C:\\DOS;D:\\UTIL", {"D:/UTIL/arj", "C:/DOS/ARJ"}, {},
       {"", "", "C:\\DOS\\ARJ.EXE E ", "C:\\DOS\\ARJ.EXE A ", "LHA E ", "LHA A "}},
      {"a configured extract command keeps its add command", "C:\\DOS", {"C:/DOS/arj"},
       {"", "", "D:\\ARC\\ARJ.EXE X -y", "D:\\ARC\\ARJ.EXE U", "", ""},
       {"", "", "D:\\ARC\\ARJ.EXE X -y", "D:\\ARC\\ARJ.EXE U", "LHA E ", "LHA A "}},
      {"a bare \" E\" counts as blank and the add command is replaced", "C:\\DOS", {"C:/DOS/arj", "C:/DOS/lha"},
       {"", "", " E", "OLD A", " E   ", "OLD A"},
       {"", "", "C:\\DOS\\ARJ.EXE E ", "C:\\DOS\\ARJ.EXE A ", "C:\\DOS\\LHA.EXE E ", "C:\\DOS\\LHA.EXE A "}},
      {"configured ZIP commands are not searched for", "C:\\DOS", {"C:/DOS/pkzip", "C:/DOS/pkunzip"},
       {"ZIP -r", "UNZIP -o", "", "", "", ""}, {"ZIP -r", "UNZIP -o", "ARJ E ", "ARJ A ", "LHA E ", "LHA A "}},
      {"a command over 64 characters is cut", "", {}, {long_command, "", "", "", "", ""},
       {long_command.substr(0, 64), "", "ARJ E ", "ARJ A ", "LHA E ", "LHA A "}},
      {"a directory that is no program's is passed over", "C:\\NONE;C:\\DOS", {"C:/DOS/PKZIP"}, {},
       {"C:\\DOS\\PKZIP.EXE", "", "ARJ E ", "ARJ A ", "LHA E ", "LHA A "}},
  };
  for (const DetectCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    for (const std::string& program : c.programs) MakeFile(program, "program", true);
    kvtest::UseSettings({}, {{"PATH", c.path}});
    kv::CON.PKZIP = c.configured.zip_add;
    kv::CON.PKUNZIP = c.configured.zip_extract;
    kv::CON.ARJ_E = c.configured.arj_extract;
    kv::CON.ARJ_A = c.configured.arj_add;
    kv::CON.LHA_E = c.configured.lha_extract;
    kv::CON.LHA_A = c.configured.lha_add;

    kv::DetectArchiversOnPath();

    const std::pair<const rt::FString<64>*, const rt::FString<132>*> results[] = {
        {&kv::ZipAddCommand, &kv::CON.PKZIP},     {&kv::ZipExtractCommand, &kv::CON.PKUNZIP},
        {&kv::ArjExtractCommand, &kv::CON.ARJ_E}, {&kv::ArjAddCommand, &kv::CON.ARJ_A},
        {&kv::LhaExtractCommand, &kv::CON.LHA_E}, {&kv::LhaAddCommand, &kv::CON.LHA_A},
    };
    const std::string expected[] = {c.expected.zip_add,     c.expected.zip_extract, c.expected.arj_extract,
                                    c.expected.arj_add,     c.expected.lha_extract, c.expected.lha_add};
    for (size_t i = 0; i < std::size(results); ++i) {
      SCOPED_TRACE("command " + std::to_string(i + 1));
      EXPECT_EQ(std::string(results[i].first->view()), rt::FString<64>(expected[i]).view());
      // The record buffer gets the working command back, padded to its 132 characters.
      EXPECT_EQ(std::string(results[i].second->view()), rt::FString<132>(expected[i].substr(0, 64)).view());
    }
  }
}

TEST_F(DetectArchivers, HostFormPathFindsDebianArchivers) {
  MakeFile("C:/usr/bin/arj", "program", true);
  // The host's own PATH form, with directories below drive C:'s host directory.
  kvtest::UseSettings({}, {{"PATH", Host("C:/usr/local/bin") + ":" + Host("C:/usr/bin")}});
  kv::DetectArchiversOnPath();
  EXPECT_EQ(kv::ArjExtractCommand.str(), "C:\\USR\\BIN\\ARJ.EXE E");
}

TEST_F(DetectArchivers, HostDirectoriesThatNoDriveHoldsAreSearchedInPathOrder) {
  struct OutsideCase {
    std::string name;
    bool outside_first;  // the outside directory before C:\BIN on the PATH
    std::string zip_extract, lha_extract;
  };
  const OutsideCase cases[] = {
      {"outside first: its programs by host path", true, "/pkunzip", "/lha E "},
      {"drive first: its LHA wins, the ZIP program still comes from outside", false, "/pkunzip",
       "C:\\BIN\\LHA.EXE E "},
  };
  for (const OutsideCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    for (const char* program : {"pkunzip", "lha", "arj"}) MakeOutsideProgram(program);
    MakeFile("C:/BIN/lha", "program", true);
    const std::string path = c.outside_first ? outside_ + ":" + Host("C:/BIN") : Host("C:/BIN") + ":" + outside_;
    kvtest::UseSettings({}, {{"PATH", path}});

    kv::DetectArchiversOnPath();

    const auto expected = [&](const std::string& text) { return text.front() == '/' ? outside_ + text : text; };
    EXPECT_EQ(kv::ZipExtractCommand.str(), expected(c.zip_extract));
    EXPECT_EQ(kv::CON.LHA_E.str(), rt::Clip(expected(c.lha_extract)));
    EXPECT_EQ(kv::ArjExtractCommand.str(), outside_ + "/arj E");
    EXPECT_EQ(kv::ZipAddCommand.str(), "");
    EXPECT_EQ(kv::MissingArchivers(), std::vector<std::string>{"PKZIP.EXE"});
  }
}

// A running program cannot be opened for writing (ETXTBSY), and another station may hold it against
// writers while it probes or runs it: neither hides a program that is there.
TEST_F(DetectArchivers, AProgramInUseElsewhereIsFound) {
  const std::string host = Host("C:/DOS/pkunzip");
  std::filesystem::create_directories(Host("C:/DOS"));
  std::filesystem::copy_file("/bin/sleep", host);
  ASSERT_EQ(chmod(host.c_str(), 0755), 0);
  kvtest::UseSettings({}, {{"PATH", "C:\\DOS"}});
  for (const char* use : {"running", "held against writers"}) {
    SCOPED_TRACE(use);
    pid_t running = -1;
    std::unique_ptr<kvtest::Station> station;
    if (std::string_view(use) == "running") {
      running = ::fork();
      if (running == 0) {
        ::execl(host.c_str(), "pkunzip", "30", static_cast<char*>(nullptr));
        ::_exit(127);
      }
      const std::string exe = "/proc/" + std::to_string(running) + "/exe";
      for (int i = 0; i < 500 && std::filesystem::read_symlink(exe) != host; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      ASSERT_EQ(std::filesystem::read_symlink(exe), host);
    } else {
      station = std::make_unique<kvtest::Station>([&host](kvtest::Station& self) {
        std::unique_ptr<rt::SharedHandle> held;
        self.Answer([&](const kvtest::StationCommand&) {
          int code = 0;
          bool conflict = false;
          held = rt::SharedHandle::Open(host, 0x20, false, code, conflict);
          if (!held) rt::SetError(code);
        });
      });
      ASSERT_EQ(station->Run('h'), 0);
    }
    kv::CON = kv::ConRecord{};
    kv::DetectArchiversOnPath();
    EXPECT_EQ(kv::ZipExtractCommand.str(), "C:\\DOS\\PKUNZIP.EXE");
    if (running > 0) {
      ::kill(running, SIGKILL);
      ::waitpid(running, nullptr, 0);
    }
  }
}

// A directory such as /usr/bin holds a thousand programs: the search looks up the few names it
// wants there, in the spellings a host gives them, and never reads the whole directory.
TEST_F(DetectArchivers, HostDirectoriesAreNotReadWhole) {
  for (int n = 0; n < 50; ++n) MakeOutsideProgram("tool" + std::to_string(n));
  MakeOutsideProgram("pkunzip");
  MakeOutsideProgram("PKZIP.EXE");
  kvtest::UseSettings({}, {{"PATH", outside_}});
  const uint64_t reads = rt::host::Listings().Reads();
  kv::DetectArchiversOnPath();
  EXPECT_EQ(rt::host::Listings().Reads(), reads);
  EXPECT_EQ(kv::ZipExtractCommand.str(), outside_ + "/pkunzip");
  EXPECT_EQ(kv::ZipAddCommand.str(), outside_ + "/PKZIP.EXE");
  EXPECT_EQ(kv::ArjExtractCommand.str(), "ARJ E");
  EXPECT_EQ(kv::MissingArchivers(), (std::vector<std::string>{"ARJ", "LHA"}));
}

TEST_F(DetectArchivers, HostPathTooLongForACommandCountsAsNotFound) {
  outside_ += "/" + std::string(60, 'd');
  std::filesystem::create_directories(outside_);
  MakeOutsideProgram("pkunzip");
  kvtest::UseSettings({}, {{"PATH", outside_}});
  kv::DetectArchiversOnPath();
  EXPECT_EQ(kv::ZipExtractCommand.str(), "");
}

TEST_F(DetectArchivers, MissingArchiversNamesEachProgramOnce) {
  struct MissingCase {
    std::string name;
    std::string path;                   // the PATH setting
    std::vector<std::string> commands;  // ZIP add, ZIP extract, ARJ extract, ARJ add, LHA extract, LHA add
    std::vector<std::string> expected;
  };
  const MissingCase cases[] = {
      {"nothing anywhere", "", {"", "", "ARJ E ", "ARJ A ", "LHA E ", "LHA A "},
       {"PKZIP.EXE", "PKUNZIP.EXE", "ARJ", "LHA"}},
      {"bare names found in a host directory outside the drives", outside_,
       {"PKZIP", "PKUNZIP.EXE -o", "ARJ E ", "ARJ A ", "LHA E ", "LHA A "}, {}},
      {"DOS names that lead nowhere", outside_,
       {"C:\\ZIP\\PKZIP.EXE", "PKUNZIP", "D:\\ARC\\ARJ.EXE X", "ARJ A ", "LHA E ", "LHA A "},
       {"C:\\ZIP\\PKZIP.EXE", "D:\\ARC\\ARJ.EXE"}},
  };
  for (const char* program : {"pkzip", "pkunzip", "arj", "lha"}) MakeOutsideProgram(program);
  for (const MissingCase& c : cases) {
    SCOPED_TRACE(c.name);
    kvtest::UseSettings({}, {{"PATH", c.path}});
    rt::FString<64>* working[] = {&kv::ZipAddCommand,     &kv::ZipExtractCommand, &kv::ArjExtractCommand,
                                  &kv::ArjAddCommand,     &kv::LhaExtractCommand, &kv::LhaAddCommand};
    for (size_t i = 0; i < std::size(working); ++i) *working[i] = c.commands[i];
    EXPECT_EQ(kv::MissingArchivers(), c.expected);
  }
}

}  // namespace
