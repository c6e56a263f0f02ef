// Tests of the children's environment: PATH, COMSPEC and DRIVE_x as this program uses them, PATH in host form.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/child_program.h"
#include "runtime/dos_view.h"
#include "runtime/errors.h"
#include "runtime/settings.h"
#include "tests/support/child_recorder.h"
#include "tests/support/temp_drives.h"

namespace {

// Host environment variables set for one test and put back afterwards.
class HostVariables {
 public:
  explicit HostVariables(const std::map<std::string, std::string>& values) {
    for (const auto& [name, value] : values) {
      const char* old = getenv(name.c_str());
      saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      setenv(name.c_str(), value.c_str(), 1);
    }
  }
  ~HostVariables() {
    for (const auto& [name, old] : saved_) {
      if (old) {
        setenv(name.c_str(), old->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class ChildEnvironmentTest : public ::testing::Test {
 protected:
  ChildEnvironmentTest() : recorder_(drives_.Host('C', "bin")) {
    recorder_.Install("arj");
    drives_.MakeDir('C', "tools");
    root_ = std::filesystem::canonical(drives_.Root('C')).string();
    host_path_ = root_ + "/bin:/usr/bin:/bin";
    host_ = std::make_unique<HostVariables>(std::map<std::string, std::string>{{"PATH", host_path_}});
  }
  ~ChildEnvironmentTest() override {
    const char* plain[] = {"test"};
    rt::Config().Init(1, plain, std::string());
  }

  // Starts the program with these settings on its command line, as kestrova's entry point does.
  void StartWith(std::vector<std::string> items) {
    items.insert(items.begin(), "test");
    std::vector<const char*> argv;
    for (const std::string& item : items) argv.push_back(item.c_str());
    rt::Config().Init(static_cast<int>(argv.size()), argv.data(), std::string());
    rt::Dos().Init(rt::Config());
  }

  // The settings variables the recording child saw in one run.
  std::map<std::string, std::string> ChildSees() {
    recorder_.ClearRuns();
    EXPECT_EQ(0, rt::RunPlain("ARJ L X.ARJ", rt::screen_mode::kLeaveDisplay));
    std::vector<kvtest::RecordedRun> runs = recorder_.Runs();
    return runs.size() == 1 ? runs[0].env : std::map<std::string, std::string>{};
  }

  kvtest::TempDrives drives_{"C"};
  kvtest::ChildRecorder recorder_;
  std::string root_;
  std::string host_path_;  // the host environment's PATH during the test
  std::unique_ptr<HostVariables> host_;
};

TEST_F(ChildEnvironmentTest, ChildSeesTheSettingsGivenOnlyOnTheCommandLine) {
  // The host environment says otherwise, also under a name in other letter case.
  HostVariables host({{"DRIVE_C", "/elsewhere"}, {"drive_c", "/elsewhere/too"}, {"COMSPEC", "/bin/false"}});
  StartWith({"DRIVE_C=" + root_, "PATH=C:\\BIN;\\TOOLS;Q:\\UNMAPPED;/usr/local/bin", "COMSPEC=C:\\BIN\\KVCMD"});

  std::map<std::string, std::string> env = ChildSees();
  EXPECT_EQ(env["DRIVE_C"], root_);
  EXPECT_EQ(env.count("drive_c"), 0u);
  EXPECT_EQ(env.count("DRIVE_D"), 0u);
  EXPECT_EQ(env["COMSPEC"], "C:\\BIN\\KVCMD");
  // DOS entries as host directories, the host-form entry kept, an unknown drive left out; then the
  // host's own PATH, so that the child's host programs find the system's tools.
  EXPECT_EQ(env["PATH"], root_ + "/bin:" + root_ + "/tools:/usr/local/bin:/usr/bin:/bin");
}

TEST_F(ChildEnvironmentTest, PathAndDrivesInTheFormsAChildCanUse) {
  struct Case {
    const char* name;
    std::vector<std::string> items;
    std::string path;
    std::string drive_c;  // "" when the child gets no DRIVE_C
  };
  const Case cases[] = {
      {"nothing given: the host's PATH, no drive", {}, host_path_, ""},
      {"host form: kept, empty and relative entries left out, each directory once",
       {"PATH=" + root_ + "/bin::bin:/opt/x"}, root_ + "/bin:/opt/x:/usr/bin:/bin", ""},
      {"a relative drive setting reaches the child as the directory it named at start",
       {"DRIVE_C=.", "PATH=C:\\BIN"}, host_path_, root_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::current_path(root_);
    StartWith(c.items);
    std::filesystem::current_path(root_ + "/tools");
    std::map<std::string, std::string> env = ChildSees();
    EXPECT_EQ(env["PATH"], c.path);
    EXPECT_EQ(env.count("DRIVE_C") ? env["DRIVE_C"] : "", c.drive_c);
  }
}

TEST_F(ChildEnvironmentTest, AScopeKeepsTheSettingsButNotWhatDiffersPerRun) {
  StartWith({"DRIVE_C=" + root_, "PATH=C:\\BIN"});
  const rt::ChildEnvironmentScope scope;
  recorder_.ClearRuns();
  ASSERT_EQ(0, rt::RunPlain("ARJ L X.ARJ", rt::screen_mode::kLeaveDisplay));
  {
    // A variable set by the program in the meantime reaches the next child all the same.
    HostVariables later(std::map<std::string, std::string>{{"COMSPEC", "C:\\BIN\\KVCMD"}});
    ASSERT_EQ(0, rt::RunSwapping("ARJ L X.ARJ", rt::screen_mode::kLeaveDisplay));
  }
  ASSERT_EQ(0, rt::RunPlain("ARJ L X.ARJ", rt::screen_mode::kLeaveDisplay));
  const std::vector<kvtest::RecordedRun> runs = recorder_.Runs();
  ASSERT_EQ(runs.size(), 3u);
  struct Seen {
    const char* run;
    const char* comspec;  // "" when not set
  };
  const Seen expected[] = {{"PLAIN", ""}, {"SWAP", "C:\\BIN\\KVCMD"}, {"PLAIN", ""}};
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE("child " + std::to_string(i + 1));
    std::map<std::string, std::string> env = runs[i].env;
    EXPECT_EQ(runs[i].run, expected[i].run);
    EXPECT_EQ(env.count("COMSPEC") ? env["COMSPEC"] : "", expected[i].comspec);
    EXPECT_EQ(env["DRIVE_C"], root_);
    EXPECT_EQ(env["PATH"], host_path_);
  }
}

TEST_F(ChildEnvironmentTest, BuildingItLeavesAPendingErrorAsItWas) {
  StartWith({"DRIVE_C=" + root_, "PATH=Q:\\UNMAPPED;C:\\BIN"});
  rt::SetErrorText(5, "Access Denied", "C:\\FILES.BBS");
  std::vector<std::string> env = rt::ChildEnvironment();
  EXPECT_EQ(rt::ErrorCode(), 5);
  EXPECT_EQ(rt::ErrorFile(), "C:\\FILES.BBS");
  rt::ClearError();
  rt::ChildEnvironment();
  EXPECT_EQ(rt::ErrorCode(), 0);
}

}  // namespace
