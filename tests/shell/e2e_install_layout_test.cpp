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

TEST(InstallLayout, APrintSpoolerOnThePathBecomesTheFirstPrinter) {
  kvtest::TempDrives drives{"C"};
  const std::string work = std::filesystem::canonical(drives.Root('C')).string();
  drives.WriteFile('C', "spool/lp", "#!/bin/sh\ncat > /dev/null\n");
  std::filesystem::permissions(work + "/spool/lp", std::filesystem::perms::owner_all);
  const std::string script = std::string(KV_SOURCE_DIR) + "/scripts/install-layout.sh";
  ASSERT_EQ(kvtest::RunIn(work, "PATH=" + work + "/spool:$PATH " + script + " out"), 0);

  const std::string ini = kvtest::ReadHostFile(work + "/out/install/kestrova.ini");
  EXPECT_NE(ini.find("\nLPT1=|lp\n"), std::string::npos) << ini;
}

}  // namespace
