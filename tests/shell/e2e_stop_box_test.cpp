// End-to-end: the stop box of an unopenable data file in a tmux terminal: System hands the terminal over, Halt ends with code 1.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/globals.h"
#include "tests/shell/e2e_support.h"
#include "tests/support/settings_helper.h"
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

  kvtest::TempDrives drives_{"C"};
  std::string dir_;
};

TEST_F(KestrovaStopBox, SystemHandsTheTerminalOverAndHaltEndsWithTheDataFileCode) {
  PrepareForeignConfiguration();
  kvtest::TmuxTerminal terminal(dir_);
  // Standard output goes to a file, as for a "/BATCH" run in cron: it must receive no interpreter output.
  // The interpreter runs without job control, so an interrupt typed at its prompt reaches this
  // program's process group too.
  terminal.Run(kvtest::StartedInTerminal(dir_, " \"COMSPEC=/bin/sh +m\" > " + dir_ + "/out"));
  ASSERT_TRUE(terminal.Shows("System Status Window")) << terminal.Screen();
  ASSERT_TRUE(terminal.Shows("C:\\KV_Conf File could not be opened")) << terminal.Screen();

  // System: the command interpreter gets the terminal, and the box comes back when it ends.
  terminal.Keys("M-s");
  ASSERT_TRUE(kvtest::Eventually([&] { return terminal.Screen().find("System Status Window") == std::string::npos; }))
      << terminal.Screen();
  terminal.Keys("C-c");  // the interrupt is the interpreter's: the program waits on
  terminal.Run("echo shown-$((6 * 7))");
  EXPECT_TRUE(terminal.Shows("shown-42")) << "the interpreter's output did not reach the terminal\n" << terminal.Screen();
  const std::string modes = kvtest::TerminalModes(terminal, dir_ + "/stty", "; exit");
  EXPECT_EQ(modes.find("-icanon"), std::string::npos) << "the interpreter got a terminal in curses mode\n" << modes;
  ASSERT_TRUE(terminal.Shows("System Status Window")) << terminal.Screen();
  ASSERT_TRUE(terminal.Shows("Application Halted By STOP Command")) << terminal.Screen();

  // Halt: the program ends through its entry point, never with 0 for a file it could not open.
  terminal.Keys("M-h");
  EXPECT_EQ(kvtest::TextWhenWritten(dir_ + "/rc"), "rc=1\n");
  kvtest::ExpectCookedModes(kvtest::TerminalModes(terminal, dir_ + "/stty_after"));
  EXPECT_EQ(terminal.Screen().find("System Status Window"), std::string::npos) << terminal.Screen();
  EXPECT_EQ(kvtest::ReadHostFile(dir_ + "/out"), "");
}

}  // namespace
