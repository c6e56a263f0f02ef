// End-to-end: the command lines of kestrova and kvrecast: --help, --version, and arguments they do not know.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/shell/e2e_support.h"
#include "tests/support/host_command.h"
#include "tests/support/temp_drives.h"

namespace {

namespace fs = std::filesystem;

// Starts each built program through a shell with its two output streams sent to files, then
// compares the exit code and the beginning of each stream. The directory mapped as drive C: is
// also the current one, and it must still be empty after the run.
TEST(CommandLine, HelpVersionAndUnknownArgumentsCreateNothing) {
  struct Case {
    const char* program;  // below the build directory
    const char* args;     // as typed into a shell
    int exit_code;
    const char* out;  // what standard output starts with
    const char* err;  // what standard error starts with; "": nothing at all
  } cases[] = {
      {"shell/kestrova", "--version", 0, "kestrova 3.0\n", ""},
      {"shell/kestrova", "--help", 0, "Usage: kestrova [/BATCH] [/DEBUG] [/GUI] [NAME=value ...]\n", ""},
      {"shell/kestrova", "/batch --bogus", 2, "", "kestrova: unknown argument \"--bogus\"\nUsage: kestrova "},
      {"shell/kestrova", "/BATCH DRIVE_C=/srv/bbs BATCH", 2, "", "kestrova: unknown argument \"BATCH\"\n"},
      {"convert/kvrecast", "--help", 0, "Usage: kvrecast [NAME=value ...]\n", ""},
      {"convert/kvrecast", "--version", 0, "kvrecast 3.0\n", ""},
      {"convert/kvrecast", "/BATCH", 2, "", "kvrecast: unknown argument \"/BATCH\"\nUsage: kvrecast "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.args);
    const std::string program = std::string(KV_BINARY_DIR) + "/" + c.program;
    // Skipping leaves the whole test, so the cases after a program that is not built do not run
    // either.
    if (!fs::exists(program)) GTEST_SKIP() << program << " is not built";
    kvtest::TempDrives drives{"C"};
    const std::string dir = drives.Root('C');
    // The output files lie beside the drive's directory, not in it, or the check for an empty
    // directory would find them. They carry its name to keep them apart from those of other runs.
    const std::string out = dir + "/../" + fs::path(dir).filename().string() + ".out";
    const std::string err = out + ".err";
    const int exit_code = kvtest::RunIn(dir, "DRIVE_C=" + dir + " " + program + " " + c.args + " >" + out + " 2>" + err);
    EXPECT_EQ(exit_code, c.exit_code);
    EXPECT_TRUE(kvtest::ReadHostFile(out).starts_with(c.out)) << kvtest::ReadHostFile(out);
    const std::string said = kvtest::ReadHostFile(err);
    // Every text starts with "", so an expected silence needs its own test.
    EXPECT_TRUE(c.err[0] == '\0' ? said.empty() : said.starts_with(c.err)) << said;
    EXPECT_TRUE(fs::is_empty(dir)) << "the run created files";
    fs::remove(out);
    fs::remove(err);
  }
}

}  // namespace
