// End-to-end: the stop box of an unopenable data file in a tmux terminal: System hands the terminal over, Halt ends with code 1.
#include <gtest/gtest.h>

#include <filesystem>

#include "shell/globals.h"
#include "tests/shell/e2e_support.h"
#include "tests/shell/settings_helper.h"
#include "tests/support/temp_drives.h"

namespace {

class KestrovaStopBox : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kvtest::KestrovaProgram())) GTEST_SKIP() << "kestrova is not built";
    if (!kvtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    dir_ = drives_.Root('C');
  }

  // A configuration file of another owner id: kestrova's open fails with an error it cannot mend.
  void PrepareForeignConfiguration() {
    kvtest::UseSettings({}, {{"KVOwner", "OTHER"}});
    kv::ClearGlobals();
    kv::ConfigFilePath = "C:\\KV_Conf";
    ASSERT_TRUE(kv::ConFile.Create());
    kv::ClearGlobals();
    kvtest::UseSettings({});
  }

  std::string HostFileWhenWritten(const std::string& name) const {
    const std::string path = dir_ + "/" + name;
    kvtest::Eventually([&] { return kvtest::ReadHostFile(path).find('\n') != std::string::npos; });
    return kvtest::ReadHostFile(path);
  }

  kvtest::TempDrives drives_{"C"};
  std::string dir_;
};

TEST_F(KestrovaStopBox, SystemHandsTheTerminalOverAndHaltEndsWithTheDataFileCode) {
  PrepareForeignConfiguration();
  kvtest::TmuxTerminal terminal(dir_);
  terminal.Run("DRIVE_C=" + dir_ + " " + kvtest::KestrovaProgram() + " COMSPEC=/bin/sh; echo rc=$? > " + dir_ +
               "/rc");
  ASSERT_TRUE(terminal.Shows("System Status Window")) << terminal.Screen();
  ASSERT_TRUE(terminal.Shows("C:\\KV_Conf File could not be opened")) << terminal.Screen();

  // System: the command interpreter gets the terminal, and the box comes back when it ends.
  terminal.Keys("M-s");
  ASSERT_TRUE(kvtest::Eventually([&] { return terminal.Screen().find("System Status Window") == std::string::npos; }))
      << terminal.Screen();
  terminal.Run("stty -a > " + dir_ + "/stty; exit");
  const std::string modes = HostFileWhenWritten("stty");
  EXPECT_EQ(modes.find("-icanon"), std::string::npos) << "the interpreter got a terminal in curses mode\n" << modes;
  ASSERT_TRUE(terminal.Shows("System Status Window")) << terminal.Screen();
  ASSERT_TRUE(terminal.Shows("Application Halted By STOP Command")) << terminal.Screen();

  // Halt: the program ends through its entry point, never with 0 for a file it could not open.
  terminal.Keys("M-h");
  EXPECT_EQ(HostFileWhenWritten("rc"), "rc=1\n");
  terminal.Run("stty -a > " + dir_ + "/stty_after");
  const std::string after = HostFileWhenWritten("stty_after");
  EXPECT_EQ(after.find("-icanon"), std::string::npos) << after;
  EXPECT_EQ(after.find("-echo "), std::string::npos) << after;
  EXPECT_EQ(terminal.Screen().find("System Status Window"), std::string::npos) << terminal.Screen();
}

}  // namespace
