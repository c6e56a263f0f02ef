// Printing to DOS devices named by settings: host files, device nodes and commands, and readiness.
#include "runtime/dos_devices.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/settings.h"
#include "tests/support/host_file.h"
#include "tests/support/temp_dir.h"

namespace {

class DosDevicesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    const char* plain[] = {"test"};
    rt::Config().Init(1, plain, std::string());
  }

  // The devices as command-line settings, as the program's entry point reads them.
  static void Settings(std::vector<std::string> items) {
    items.insert(items.begin(), "test");
    std::vector<const char*> argv;
    for (const std::string& item : items) argv.push_back(item.c_str());
    rt::Config().Init(static_cast<int>(argv.size()), argv.data(), std::string());
  }

  std::string Contents(const std::string& name) const { return kvtest::ReadHostFile(dir_ + "/" + name); }

  kvtest::TempDir temp_{"kv_devices"};
  const std::string dir_ = temp_.Path();
};

TEST_F(DosDevicesTest, ReadinessFollowsTheSetting) {
  Settings({"LPT1=" + dir_ + "/PRINTED.TXT", "LPT3=/dev/null", "COM1=|cat", "COM2=|no-such-printer-program",
            "LPT4=" + dir_ + "/missing/dir/OUT.TXT", "CON=/dev/null"});
  const struct {
    const char* device;
    bool ready;
  } cases[] = {
      {"LPT1", true},   // a host file, made when first printed to
      {"lpt1", true},   // device names in any case
      {"LPT2", false},  // no setting
      {"LPT3", true},   // a device node
      {"LPT4", false},  // a file that cannot be made
      {"COM1", true},   // a command found on the PATH
      {"COM2", false},  // a command that is not there
      {"CON", false},   // not a printing device
  };
  for (const auto& c : cases) EXPECT_EQ(rt::DeviceReady(c.device), c.ready) << c.device;
}

TEST_F(DosDevicesTest, AReportAppendsItsLinesAndAFormFeed) {
  Settings({"LPT1=" + dir_ + "/PRINTED.TXT"});
  for (int run = 0; run < 2; ++run) {
    rt::DeviceReport report;
    ASSERT_TRUE(report.Open("LPT1"));
    EXPECT_TRUE(report.Line("first line"));
    EXPECT_TRUE(report.Line(""));
    EXPECT_TRUE(report.Close());
  }
  EXPECT_EQ(Contents("PRINTED.TXT"), "first line\r\n\r\n\ffirst line\r\n\r\n\f");
}

TEST_F(DosDevicesTest, ACommandDeviceReceivesTheReportOnItsInput) {
  Settings({"COM1=|tee " + dir_ + "/SPOOL.TXT"});
  {
    rt::DeviceReport report;
    ASSERT_TRUE(report.Open("COM1"));
    EXPECT_TRUE(report.Line("to the spooler"));
  }
  EXPECT_EQ(Contents("SPOOL.TXT"), "to the spooler\r\n\f");
}

TEST_F(DosDevicesTest, ACommandThatEndsEarlyGivesAFailedWrite) {
  Settings({"COM1=|true"});
  rt::DeviceReport report;
  ASSERT_TRUE(report.Open("COM1"));
  bool failed = false;
  for (int i = 0; i < 10000 && !failed; ++i) failed = !report.Line(std::string(200, 'x'));
  EXPECT_TRUE(failed) << "the program goes on instead of ending with SIGPIPE";
}

// None of these may hold the program for the command's 40 seconds or report a print that did not happen.
TEST_F(DosDevicesTest, ACommandThatFailsHangsOrIsStoppedIsAFailedPrint) {
  using std::chrono::milliseconds;
  const struct {
    const char* name;
    const char* command;
    size_t lines;  // of 200 bytes: 2000 are more than a pipe holds
    milliseconds patience;
    bool stopped;  // the stop check answers yes
    bool printed;
  } cases[] = {
      {"a command that reads all and ends 0", "|cat", 2000, milliseconds(10000), false, true},
      {"a command that ends non-zero", "|false", 1, milliseconds(10000), false, false},
      {"a command that does not end", "|sleep 40", 1, milliseconds(200), false, false},
      {"a command that does not read", "|sleep 40", 2000, milliseconds(200), false, false},
      {"stopped while the command does not read", "|sleep 40", 2000, milliseconds(60000), true, false},
      {"stopped while the command does not end", "|sleep 40", 1, milliseconds(60000), true, false},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    Settings({std::string("COM1=") + tc.command});
    rt::DeviceReport report(tc.patience);
    ASSERT_TRUE(report.Open("COM1", [&] { return tc.stopped; }));
    bool written = true;
    for (size_t i = 0; i < tc.lines && written; ++i) written = report.Line(std::string(200, 'x'));
    EXPECT_EQ(report.Close(), tc.printed);
    EXPECT_FALSE(report.IsOpen());
  }
}

TEST_F(DosDevicesTest, ADeviceWithoutASettingDoesNotOpen) {
  Settings({});
  rt::DeviceReport report;
  EXPECT_FALSE(report.Open("LPT2"));
  EXPECT_FALSE(report.IsOpen());
}

}  // namespace
