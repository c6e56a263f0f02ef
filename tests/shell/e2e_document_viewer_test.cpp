// End-to-end: About in a real terminal shows the shipped KESTROVA.DOC found beside the program.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/shell/e2e_configuration.h"
#include "tests/shell/e2e_support.h"
#include "tests/support/temp_drives.h"

namespace {

TEST(DocumentViewerProgram, AboutShowsTheShippedManualModeAndExit) {
  if (!std::filesystem::exists(kvtest::KestrovaProgram())) GTEST_SKIP() << "kestrova is not built";
  if (!kvtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  kvtest::TempDrives drives{"C"};
  kvtest::PrepareConfiguration(drives);
  const std::string dir = drives.Root('C');
  kvtest::TmuxTerminal terminal(dir);

  // The build puts the manual beside the program, which no drive holds: drive C: alone is mapped, as a
  // board's own set-up does. The current directory (C:\) has none, so the one beside the program is shown.
  terminal.Run("LC_ALL=C.UTF-8 " + kvtest::StartedInTerminal(dir, ""));
  ASSERT_TRUE(terminal.Shows("Files   Setup   Process   About")) << terminal.Screen();

  terminal.Keys("M-a");
  ASSERT_TRUE(terminal.Shows("KESTROVA - OPERATOR'S MANUAL")) << terminal.Screen();
  ASSERT_TRUE(terminal.Shows("Viewing: KESTROVA.DOC")) << terminal.Screen();

  // The tmux terminal has 25 rows: Mode keeps 25 lines and says why.
  terminal.Keys("M-m");
  ASSERT_TRUE(terminal.Shows("too few rows for 50 lines")) << terminal.Screen();

  terminal.Keys("M-x");
  ASSERT_TRUE(kvtest::Eventually([&] {
    const std::string screen = terminal.Screen();
    return screen.find("OPERATOR'S MANUAL") == std::string::npos &&
           screen.find("Files   Setup   Process   About") != std::string::npos;
  })) << terminal.Screen();
  terminal.Keys("C-x");
  EXPECT_EQ(kvtest::TextWhenWritten(dir + "/rc"), "rc=0\n");
}

}  // namespace
