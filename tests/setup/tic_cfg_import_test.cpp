// TIC.CFG import over fixture files: area and password lines, duplicates, failures and the progress dots.
#include "setup/tic_cfg_import.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <string>
#include <vector>

#include "runtime/errors.h"
#include "runtime/ui/keys.h"
#include "runtime/ui/session.h"
#include "runtime/ui/virtual_terminal.h"
#include "app/globals.h"
#include "tests/support/screen_helper.h"
#include "tests/support/shell_fixture.h"

namespace {

namespace ui = rt::ui;
using namespace std::string_literals;

// The table tests compare whole vectors of these, which the defaulted == makes possible. The order
// of the members matters, because the expected areas are written as plain brace lists: tag, path,
// listing, password.
struct Area {
  std::string tag, path, listing, password;
  bool operator==(const Area&) const = default;
};

// Lets gtest print the areas of a failed comparison readably instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const Area& a) {
  return out << "{" << a.tag << ", " << a.path << ", " << a.listing << ", " << a.password << "}";
}

// Remembers the progress field of every screen presented while nothing waits for input.
class ProgressRecorder : public ui::VirtualTerminal {
 public:
  // Draws through the base class first, then counts the dots in the row directly below the
  // "Reading File" label. A row holding five dots adds 5 to dots; a screen without the label adds
  // nothing.
  void Present(const rt::ui::Screen& screen) override {
    ui::VirtualTerminal::Present(screen);
    const std::string text = screen.Text();
    const size_t label = text.find("Reading File");
    if (label == std::string::npos) return;
    const size_t line = text.find('\n', label);
    const size_t end = text.find('\n', line + 1);
    // If the row is the last one and no newline follows, end is npos and substr simply stops at
    // the end of the text.
    const std::string row = text.substr(line + 1, end - line - 1);
    dots.push_back(static_cast<int>(std::count(row.begin(), row.end(), '.')));
  }
  std::vector<int> dots;
};

class TicCfgImportTest : public kvtest::ShellTest {
 protected:
  void SetUp() override {
    kvtest::ShellTest::SetUp();
    auto terminal = std::make_unique<ProgressRecorder>();
    // The raw pointer has to be taken before the move, which leaves the local pointer null. The
    // session owns the terminal from then on, so terminal_ is for use only until EndSession.
    terminal_ = terminal.get();
    ui::StartSession(std::move(terminal));
    kv::TicFilePath = "C:\\KV_TIC";
    ASSERT_TRUE(kv::TicFile.Create() && kv::TicFile.Open());
  }
  void TearDown() override {
    kv::TicFile.Close();
    ui::EndSession();
    kvtest::ShellTest::TearDown();
  }

  void AddArea(std::string_view tag, std::string_view path) {
    // Starting from a blank record keeps fields left in the shared buffer by an earlier read out
    // of the new area.
    kv::TIC = kv::TicRecord{};
    kv::TIC.AREA = tag;
    kv::TIC.PATH = path;
    ASSERT_TRUE(kv::TicFile.Add());
  }

  // The import takes no argument: it finds its input through WorkTextFileName. Both spellings of
  // the path, with slashes here and backslashes there, name the same file.
  void Import(const std::string& text) {
    MakeFile("C:/BBS/TIC.CFG", text);
    kv::WorkTextFileName = "C:\\BBS\\TIC.CFG";
    kv::ImportTicCfg();
  }

  // Walks the table in tag order, not in the order of adding, and overwrites TIC on the way.
  std::vector<Area> Areas() {
    std::vector<Area> areas;
    kv::TicFile.SetToStart(kv::keys::kTicArea);
    while (kv::TicFile.Next()) {
      areas.push_back({kv::TIC.AREA.str(), kv::TIC.PATH.str(), kv::TIC.LISTING.str(), kv::TIC.PASSWORD.str()});
    }
    return areas;
  }

  ProgressRecorder* terminal_ = nullptr;
};

TEST_F(TicCfgImportTest, AreaLinesAndTheirPasswordLines) {
  // The listing is expected to be the path plus \FILES.BBS, and tag and password are cut to 12
  // characters: "verylongsecret99" becomes "VERYLONGSECR". The file with control bytes needs the s
  // suffix, since a plain literal would end at its first zero byte.
  const struct {
    const char* name;
    std::string file;
    std::vector<Area> areas;
  } cases[] = {
      {"lower case", "area c:\\files\\util util\r\n", {{"UTIL", "C:\\FILES\\UTIL", "C:\\FILES\\UTIL\\FILES.BBS", ""}}},
      {"password from a node-address line",
       "Area C:\\F\\NODE NODEDIFF\r\n  2:250/100 verylongsecret99 more\r\n",
       {{"NODEDIFF", "C:\\F\\NODE", "C:\\F\\NODE\\FILES.BBS", "VERYLONGSECR"}}},
      {"a one-word password line gives no password", "AREA C:\\X XAREA\r\n2:250/100\r\n", {{"XAREA", "C:\\X", "C:\\X\\FILES.BBS", ""}}},
      {"an area line without a tag, then one with",
       "AREA C:\\NOTAG\r\nAREA C:\\T TAGGED\r\n",
       {{"TAGGED", "C:\\T", "C:\\T\\FILES.BBS", ""}}},
      {"a tag of several words, cut to 12", "AREA C:\\W  ONE TWO THREE\r\n", {{"ONE TWO THRE", "C:\\W", "C:\\W\\FILES.BBS", ""}}},
      {"two area lines in a row are two areas",
       "AREA C:\\A FIRST\r\nAREA C:\\B SECOND\r\nsomething pw\r\n",
       {{"FIRST", "C:\\A", "C:\\A\\FILES.BBS", ""}, {"SECOND", "C:\\B", "C:\\B\\FILES.BBS", "PW"}}},
      {"other lines are ignored", "; comment\r\nAREAS C:\\NO NO\r\nPASSWORD X\r\n", {}},
      {"control bytes count as blanks", "AREA C:\\CTL\0\tTAB\x1B\r\n\x7F 2:250/1\tpass\0word\r\n"s,
       {{"TAB", "C:\\CTL", "C:\\CTL\\FILES.BBS", "PASS"}}},
      {"an empty file", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with an empty table, so an area from one case can neither show up in the
    // next nor count as a duplicate there.
    kv::TicFile.Close();
    ASSERT_TRUE(kv::TicFile.Create() && kv::TicFile.Open());
    Import(c.file);
    EXPECT_EQ(Areas(), c.areas);
  }
}

TEST_F(TicCfgImportTest, AnExistingTagInAnotherCaseStaysAsItWas) {
  AddArea("UTIL", "C:\\OLD");
  // The password line after the duplicate must not reach the stored UTIL area, and the GAMES line
  // shows that the import carries on past a duplicate.
  Import("AREA C:\\NEW util\r\nx secret\r\nAREA C:\\G GAMES\r\n");
  const std::vector<Area> areas = Areas();
  ASSERT_EQ(areas.size(), 2u);
  // GAMES was added last but sorts before UTIL.
  EXPECT_EQ(areas[0].tag, "GAMES");
  EXPECT_EQ(areas[1].path, "C:\\OLD");
  EXPECT_EQ(areas[1].password, "");
}

TEST_F(TicCfgImportTest, TheDotsRunFromOneToThirtyAndStartAgain) {
  std::string file;
  // Comment lines store no area but still advance the dots. With 31 of them the count goes 1 to 30
  // and the last line brings it back to 1.
  for (int i = 0; i < 31; ++i) file += "; line\r\n";
  Import(file);
  std::vector<int> expected;
  for (int i = 1; i <= 30; ++i) expected.push_back(i);
  expected.push_back(1);
  ASSERT_GE(terminal_->dots.size(), expected.size());
  // Only the last 31 counts are compared, as screens presented earlier may have been recorded too.
  // The size assertion above keeps end() - 31 inside the vector.
  EXPECT_EQ(std::vector<int>(terminal_->dots.end() - 31, terminal_->dots.end()), expected);
}

TEST_F(TicCfgImportTest, AReadOnlyFileIsImported) {
  MakeFile("C:/BBS/TIC.CFG", "AREA C:\\R READONLY\r\n");
  // With write permission gone, an import that opened the file for reading and writing would fail
  // here for an ordinary user.
  ASSERT_EQ(chmod(Host("C:/BBS/TIC.CFG").c_str(), 0444), 0);
  kv::WorkTextFileName = "C:\\BBS\\TIC.CFG";
  kv::ImportTicCfg();
  ASSERT_EQ(Areas().size(), 1u);
}

TEST_F(TicCfgImportTest, AMissingFileIsNamed) {
  kv::WorkTextFileName = "C:\\BBS\\NOFILE.CFG";
  const kvtest::WaitingScreen screen = kvtest::ScreenWhenWaiting(kv::ImportTicCfg);
  EXPECT_TRUE(screen.Shows("Unable to open C:\\BBS\\NOFILE.CFG")) << screen.text;
}

TEST_F(TicCfgImportTest, AFailedAddOtherThanADuplicateIsReportedAndEndsTheImport) {
  // The table made in SetUp is reopened rather than created anew, so that the open succeeds and
  // the failure comes only with the add.
  kv::TicFile.Close();
  ASSERT_TRUE(kv::TicFile.Open(0x40));  // read only: every add fails with 5
  MakeFile("C:/BBS/TIC.CFG", "AREA C:\\A ONE\r\nAREA C:\\B TWO\r\n");
  kv::WorkTextFileName = "C:\\BBS\\TIC.CFG";
  const kvtest::WaitingScreen screen = kvtest::ScreenWhenWaiting(kv::ImportTicCfg);
  EXPECT_TRUE(screen.Shows("Error attempting to ADD Record")) << screen.text;
  EXPECT_TRUE(screen.Shows("Code:5: Access Denied")) << screen.text;
}

// A file-size limit stands for a full disk: it strikes in the middle of the import, whose areas
// then are all discarded, not stored up to the first that found no room.
TEST_F(TicCfgImportTest, AnImportThatRunsOutOfRoomStoresNoArea) {
  std::string file;
  // The 400 areas have to need more space than the limit below leaves, or the import would simply
  // succeed.
  for (int n = 0; n < 400; ++n) file += "AREA C:\\FILES\\A" + std::to_string(n) + " AREA" + std::to_string(n) + "\r\nx pw\r\n";
  MakeFile("C:/BBS/TIC.CFG", file);
  kv::WorkTextFileName = "C:\\BBS\\TIC.CFG";
  struct stat info {};
  // The limit is an absolute file size, so the room is reckoned from what the empty table already
  // takes up.
  ASSERT_EQ(::stat(Host("C:/KV_TIC.DAT").c_str(), &info), 0);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process. When it is ignored, the write past the limit fails with
  // an error that the import can report.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit room = saved;
  // Only the soft limit is lowered, to the present size plus 65536 bytes. The hard limit stays, so
  // the old value can be set again without privileges.
  room.rlim_cur = static_cast<rlim_t>(info.st_size) + 64 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &room), 0);
  const kvtest::WaitingScreen screen = kvtest::ScreenWhenWaiting(kv::ImportTicCfg);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  // The handler comes back after the limit, so no write in between can raise the signal with its
  // old action. Both are restored before the checks, because the limit holds for every file this
  // process writes.
  std::signal(SIGXFSZ, old_handler);

  EXPECT_TRUE(screen.Shows("Error attempting to ADD Record")) << screen.text;
  EXPECT_EQ(Areas().size(), 0u);
  AddArea("LATER", "C:\\LATER");
  EXPECT_EQ(Areas().size(), 1u) << "the file takes areas again once there is room";
}

}  // namespace
