// Start-up settings: debug level, graphic look, data-file names and first-start defaults.
#include "shell/start_up.h"

#include <gtest/gtest.h>

#include "app/globals.h"
#include "tests/support/settings_helper.h"

namespace {

// Runs tables of cases against the start-up functions. Each case puts its arguments and
// environment in place with UseSettings, calls the function, and compares the returned value or
// the globals it filled. UseSettings has to come first, because the functions read the settings
// from there.
struct DebugCase {
  std::vector<std::string> args;
  int level;
};

TEST(StartUp, DebugLevelFromSwitchAndItem) {
  const DebugCase cases[] = {
      {{}, 0},
      {{"/DEBUG"}, 1},
      {{"/debug"}, 1},
      {{"/DEBUG", "DEBUGLEVEL=3"}, 3},
      {{"DEBUGLEVEL=3"}, 3},
      {{"/DEBUG", "DEBUGLEVEL="}, 1},  // an empty value is not given: the switch's 1 stays
      {{"/DEBUG", "DEBUGLEVEL=abc"}, 0},
      {{"/DEBUG", "DEBUGLEVEL=0"}, 0},
      {{"DEBUGLEVEL=1000"}, 255},
  };
  for (const DebugCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    // With no arguments the expected level is 0; it would be 7 if this variable were read.
    kvtest::UseSettings(c.args, {{"DEBUGLEVEL", "7"}});  // the environment is not asked
    // The switch's level is the fallback for the item: "abc" replaces 1 with 0, and 1000 is capped
    // at 255.
    EXPECT_EQ(kv::DebugLevelFromItem(kv::DebugLevelFromSwitch()), c.level);
  }
}

struct LookCase {
  std::vector<std::string> args;
  std::map<std::string, std::string> env;
  bool graphic;
};

// The switch matches in either case and wins over GUI=false, but the value counts only as TRUE.
TEST(StartUp, GraphicLookNeedsSwitchOrGuiInCapitals) {
  const LookCase cases[] = {
      {{}, {}, false},
      {{"/GUI"}, {}, true},
      {{}, {{"GUI", "TRUE"}}, true},
      {{}, {{"GUI", "true"}}, false},
      {{"GUI=True"}, {}, false},
      {{"GUI=TRUE"}, {}, true},
      {{"/gui"}, {{"GUI", "false"}}, true},
  };
  for (const LookCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args) + " " + testing::PrintToString(c.env));
    kvtest::UseSettings(c.args, c.env);
    EXPECT_EQ(kv::WantsGraphicLook(), c.graphic);
  }
}

TEST(StartUp, DataFileNamesFromKvPath) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\BBS", "C:\\BBS"},
      {"C:\\BBS\\", "C:\\BBS"},
      {"D:\\", "D:"},  // a root: one backslash between drive and name
  };
  for (const auto& [kvpath, dir] : cases) {
    SCOPED_TRACE(kvpath);
    kvtest::UseSettings({}, {{"KVPath", kvpath}});
    // Returns nothing; the result is read from three globals, which each case overwrites.
    kv::NameDataFiles();
    EXPECT_EQ(kv::ConfigFilePath.str(), dir + "\\KV_Conf");
    EXPECT_EQ(kv::TicFilePath.str(), dir + "\\KV_TIC");
    EXPECT_EQ(kv::KeywordFilePath.str(), dir + "\\KV_Key");
  }
}

}  // namespace
