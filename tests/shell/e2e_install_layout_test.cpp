// End-to-end: scripts/install-layout.sh lays out an installation whose settings file works from anywhere.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/shell/e2e_support.h"
#include "tests/support/host_command.h"
#include "tests/support/temp_drives.h"

namespace {

TEST(InstallLayout, RelativeBuildDirectoryGivesAbsolutePathAndComspec) {
  kvtest::TempDrives drives{"C"};
  const std::string work = drives.Root('C');
  const std::string script = std::string(KV_SOURCE_DIR) + "/scripts/install-layout.sh";
  ASSERT_EQ(kvtest::RunIn(work, script + " out/build"), 0);

  const std::string install = std::filesystem::canonical(work).string() + "/out/build/install";
  EXPECT_EQ(kvtest::ReadHostFile(install + "/kestrova.ini"),
            "PATH=" + install + "/bin:/usr/local/bin:/usr/bin:/bin\nCOMSPEC=" + install + "/bin/kvcmd\n");
}

}  // namespace
