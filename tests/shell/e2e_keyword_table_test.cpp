// End-to-end: keyword rules and a TIC area entered through the menus in a tmux terminal, then a
// "/BATCH" run places a file by its keyword.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "app/globals.h"
#include "tests/shell/e2e_configuration.h"
#include "tests/shell/e2e_support.h"
#include "tests/support/archive_maker.h"
#include "tests/support/temp_drives.h"

namespace {

TEST(KeywordTableEndToEnd, RulesEnteredThroughTheMenusPlaceTheNextBatchRun) {
  if (!std::filesystem::exists(kvtest::KestrovaProgram())) GTEST_SKIP() << "kestrova is not built";
  if (!kvtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  kvtest::TempDrives drives{"C"};
  const std::string dir = drives.Root('C');
  kvtest::PrepareConfiguration(drives);
  // Placement by the descriptions, which FILE_ID.DIZ gives; the file moves with its entry.
  kv::ConfigFilePath = "C:\\KV_Conf";
  ASSERT_TRUE(kv::ConFile.Open());
  ASSERT_TRUE(kv::ConFile.GetByRecord(1));
  kv::CON.BASEDON = "D";
  kv::CON.CHECKDIZ = 1;
  kv::CON.MOVE = "B";
  ASSERT_TRUE(kv::ConFile.Put());
  kv::ConFile.Close();
  kv::ClearGlobals();
  ASSERT_TRUE(kvtest::MakeArchive(drives, 'C', "UPLOAD/TOOLS.ZIP", kvtest::Packer::kZip,
                                  {{"FILE_ID.DIZ", kvtest::DosText({"A handy disk tool"})}}));

  kvtest::TmuxTerminal terminal(dir);
  terminal.Run("LC_ALL=C.UTF-8 " + kvtest::StartedInTerminal(dir, ""));
  ASSERT_TRUE(terminal.Shows("Files   Setup   Process   About")) << terminal.Screen();

  // Each field typed, then Tab to the next.
  const auto fill = [&](std::initializer_list<const char*> fields) {
    for (const char* field : fields) {
      if (*field != '\0') terminal.Keys(std::string("-l '") + field + "'");
      terminal.Keys("Tab");
    }
  };

  // Setup > Keywords and Phrases > By Phrase: the empty table opens the form at once.
  terminal.Keys("M-s");
  terminal.Keys("k");
  terminal.Keys("b");
  ASSERT_TRUE(terminal.Shows("Update Sorting Information")) << terminal.Screen();
  fill({"2", "GAME", "", "", "C:\\GAMES", "C:\\GAMES\\FILES.BBS"});
  terminal.Keys("M-o");
  ASSERT_TRUE(terminal.Shows("Record will be added")) << terminal.Screen();
  fill({"1", "DISK", "TOOL", "", "C:\\TOOLS", "C:\\TOOLS\\FILES.BBS"});
  terminal.Keys("M-o");
  terminal.Keys("Escape");  // ends the series: the browse lists both
  ASSERT_TRUE(terminal.Shows("Keyword and Phrase Sorting")) << terminal.Screen();
  ASSERT_TRUE(terminal.Shows("DISK")) << terminal.Screen();
  terminal.Keys("Escape");
  ASSERT_TRUE(terminal.Shows("Files   Setup   Process   About")) << terminal.Screen();

  // Setup > TIC Areas, one area.
  terminal.Keys("M-s");
  terminal.Keys("t");
  ASSERT_TRUE(terminal.Shows("Update TIC Information")) << terminal.Screen();
  fill({"NET1", "C:\\NET1"});
  terminal.Keys("M-o");
  terminal.Keys("Escape");
  ASSERT_TRUE(terminal.Shows("NET1          C:\\NET1")) << terminal.Screen();
  terminal.Keys("Escape");
  ASSERT_TRUE(terminal.Shows("Files   Setup   Process   About")) << terminal.Screen();
  terminal.Keys("C-x");
  ASSERT_TRUE(kvtest::Eventually([&] { return kvtest::ReadHostFile(dir + "/rc").find('\n') != std::string::npos; }));

  const kvtest::PlainRun run = kvtest::RunWithoutTerminal(dir, {"/BATCH"}, dir + "/out", dir + "/err");
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.exit_code, 0) << kvtest::ReadHostFile(dir + "/err");
  EXPECT_TRUE(std::filesystem::exists(dir + "/TOOLS/TOOLS.ZIP"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/UPLOAD/TOOLS.ZIP"));
  const std::string listing = kvtest::ReadHostFile(dir + "/TOOLS/FILES.BBS");
  EXPECT_NE(listing.find("TOOLS.ZIP"), std::string::npos) << listing;
  EXPECT_NE(listing.find("A handy disk tool"), std::string::npos) << listing;
}

}  // namespace
