// End-to-end: scripts/install-layout.sh lays out an installation whose settings file works from anywhere
// and keeps what the operator wrote into it.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/shell/e2e_support.h"
#include "tests/support/host_command.h"
#include "tests/support/temp_drives.h"

namespace {

// Runs the layout script in a temporary directory and compares the kestrova.ini it leaves with the
// exact text expected. Given one folder, the script builds an "install" folder inside it; given
// two, it takes the programs from the first and fills the second. Settings already in the file are
// the operator's, so most cases write one first and look for it again afterwards.
const std::string kScript = std::string(KV_SOURCE_DIR) + "/scripts/install-layout.sh";

TEST(InstallLayout, RelativeBuildDirectoryGivesAbsolutePathAndComspec) {
  kvtest::TempDrives drives{"C"};
  const std::string work = drives.Root('C');
  ASSERT_EQ(kvtest::RunIn(work, kScript + " out/build"), 0);

  // The script is given a relative folder but has to write absolute paths. They are compared with
  // the resolved path, since a temporary directory may be reached through a symbolic link.
  const std::string install = std::filesystem::canonical(work).string() + "/out/build/install";
  EXPECT_EQ(kvtest::ReadHostFile(install + "/kestrova.ini"),
            "PATH=" + install + "/bin:/usr/local/bin:/usr/bin:/bin\nCOMSPEC=" + install + "/bin/kvcmd\n");
}

TEST(InstallLayout, APrintSpoolerOnThePathBecomesTheFirstPrinter) {
  kvtest::TempDrives drives{"C"};
  const std::string work = std::filesystem::canonical(drives.Root('C')).string();
  drives.WriteFile('C', "spool/lp", "#!/bin/sh\ncat > /dev/null\n");
  std::filesystem::permissions(work + "/spool/lp", std::filesystem::perms::owner_all);
  ASSERT_EQ(kvtest::RunIn(work, "PATH=" + work + "/spool:$PATH " + kScript + " out"), 0);

  const std::string ini = kvtest::ReadHostFile(work + "/out/install/kestrova.ini");
  EXPECT_NE(ini.find("\nLPT1=|lp\n"), std::string::npos) << ini;
}

// Every build lays the installation out again: what the operator wrote survives it, and only the
// layout's own lines are added when missing or mended when a layout of another folder wrote them.
TEST(InstallLayout, TheOperatorsSettingsSurviveEveryLayout) {
  kvtest::TempDrives drives{"C"};
  const std::string work = std::filesystem::canonical(drives.Root('C')).string();
  const std::string inst = work + "/out/install";
  const std::string path = "PATH=" + inst + "/bin:/usr/local/bin:/usr/bin:/bin";
  const std::string comspec = "COMSPEC=" + inst + "/bin/kvcmd";
  // The order matters, as whole files are compared: missing lines are added at the end, PATH
  // before COMSPEC.
  const std::string ours = path + "\n" + comspec + "\n";
  struct Case {
    const char* what;
    std::string before;
    // Line ends count too: a mended line that ended in CR LF must still do so.
    std::string after;
  } cases[] = {
      {"the drive map and data directory are kept", "DRIVE_C=/srv/bbs\nKVPath=C:\\KESTROVA\n",
       "DRIVE_C=/srv/bbs\nKVPath=C:\\KESTROVA\n" + ours},
      {"a complete file stays as it is", "; the board\r\nDRIVE_C=/srv/bbs\r\n" + ours + "LPT1=/dev/usb/lp0\n",
       "; the board\r\nDRIVE_C=/srv/bbs\r\n" + ours + "LPT1=/dev/usb/lp0\n"},
      {"the lines of a layout elsewhere are mended in place",
       "PATH=/old/tree/install/bin:/usr/local/bin:/usr/bin:/bin\r\nDRIVE_C=/srv/bbs\r\n COMSPEC = /old/bin/kvcmd\n",
       path + "\r\nDRIVE_C=/srv/bbs\r\n" + comspec + "\n"},
      {"the operator's own PATH, in any letter case, is theirs", "path=/srv/bbs/bin:/usr/bin\n",
       "path=/srv/bbs/bin:/usr/bin\n" + comspec + "\n"},
      {"a commented-out line sets nothing", ";COMSPEC=/old/bin/kvcmd\n", ";COMSPEC=/old/bin/kvcmd\n" + ours},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    drives.WriteFile('C', "out/install/kestrova.ini", c.before);
    // The second run starts from the result of the first, so a script that added its lines again
    // each time would fail here.
    for (int build = 1; build <= 2; ++build) {
      ASSERT_EQ(kvtest::RunIn(work, "PATH=/usr/bin:/bin " + kScript + " out"), 0);
      EXPECT_EQ(kvtest::ReadHostFile(inst + "/kestrova.ini"), c.after) << "after build " << build;
    }
  }
}

// A destination of its own (an install prefix) gets the programs, the documents and the settings file.
TEST(InstallLayout, ADestinationGetsTheProgramsBesideTheirSettings) {
  kvtest::TempDrives drives{"C"};
  const std::string work = std::filesystem::canonical(drives.Root('C')).string();
  for (const char* program : {"build/shell/kestrova", "build/convert/kvrecast", "build/tools/kvcmd"}) {
    drives.WriteFile('C', program, "#!/bin/sh\n");
    std::filesystem::permissions(work + "/" + program, std::filesystem::perms::owner_all);
  }
  drives.WriteFile('C', "prefix/kestrova.ini", "DRIVE_C=/srv/bbs\n");
  ASSERT_EQ(kvtest::RunIn(work, "PATH=/usr/bin:/bin " + kScript + " build prefix"), 0);

  // The test writes neither of the two documents, so the script has to bring them itself. The
  // command interpreter goes into bin, where the COMSPEC line points.
  for (const char* file : {"kestrova", "kvrecast", "bin/kvcmd", "KESTROVA.DOC", "KESTROVA.HLP"}) {
    EXPECT_TRUE(std::filesystem::exists(work + "/prefix/" + file)) << file;
  }
  // With a destination given, the usual folder inside the build directory must not appear as well.
  EXPECT_FALSE(std::filesystem::exists(work + "/build/install"));
  EXPECT_EQ(kvtest::ReadHostFile(work + "/prefix/kestrova.ini"),
            "DRIVE_C=/srv/bbs\nPATH=" + work + "/prefix/bin:/usr/local/bin:/usr/bin:/bin\nCOMSPEC=" + work +
                "/prefix/bin/kvcmd\n");
}

}  // namespace
