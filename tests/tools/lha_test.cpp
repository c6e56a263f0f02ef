// lha: "E" and "A" over fixtures of header levels 0 to 2, round trips read back by libarchive and lhasa.
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "runtime/strings.h"
#include "tests/support/lh1_encoder.h"
#include "tests/tools/tool_runner.h"

namespace {

using kvtest::ArchiveFiles;
using kvtest::RunTool;
using kvtest::ScratchDir;

// Must equal the FILE_ID.DIZ member of the fixtures byte for byte, line ends included; the test
// below compares it at each header level.
const char kFixtureDiz[] = "Game of the year\r\nLevel fixture\r\n";

// Rebuilds the README member of the fixtures, forty lines numbered 01 to 40. A formatted line
// takes 39 characters, so it fits the buffer with its terminator. Changing the wording here means
// making the fixtures again.
std::string FixtureReadme() {
  std::string text;
  for (int i = 1; i <= 40; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "Read me line %02d of the level fixture.\r\n", i);
    text += line;
  }
  return text;
}

std::string Fixture(int level) {
  return std::string(KV_SOURCE_DIR) + "/tests/fixtures/lzh/level" + std::to_string(level) + ".lzh";
}

// Names as lhasa lists them (it shows them in lower case), and whether its own test passes.
kvtest::RunResult Lhasa(const ScratchDir& dir, const char* command, const std::string& archive) {
  // Runs in the scratch directory, so callers pass the archive name relative to it.
  return kvtest::RunProgram("/usr/bin/lhasa", {command, archive}, dir.path());
}

// The parameter is the header level. Each test works on its own copy of that fixture, so adding
// members cannot change the file in the source tree. The copy has a lower-case name while the
// tests ask for GAME.LZH, so each run also checks the name lookup.
class LhaLevelTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(Fixture(GetParam()), dir.Path("game.lzh"));
    std::filesystem::create_directory(dir.Path("KVTMP$$$.$$$"));
  }
  ScratchDir dir;
};

TEST_P(LhaLevelTest, ExtractFormsFindEntriesWhateverTheirCase) {
  kvtest::RunResult run = RunTool("lha", {"E", "GAME.LZH", "FILE_ID.DIZ"}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(dir.Read("FILE_ID.DIZ"), kFixtureDiz);

  // This run starts one level down and reaches the archive through "..". DOCS/GAME.DOC is matched
  // by its last part and written without its directory, and README has no extension but still
  // matches READ*.*.
  run = RunTool("lha", {"E", "-O", "..\\GAME.LZH", "*.1ST", "*.ME", "*.DOC", "*.TXT", "READ*.*", "*.SDI", "FILE_ID.DIZ"},
                dir.Path("KVTMP$$$.$$$"));
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(dir.List("KVTMP$$$.$$$"), (std::vector<std::string>{"FILE_ID.DIZ", "GAME.DOC", "README"}));
  EXPECT_EQ(dir.Read("KVTMP$$$.$$$/README"), FixtureReadme()) << "the compressed member";
  EXPECT_EQ(dir.Read("KVTMP$$$.$$$/GAME.DOC"), "Doc text\r\n");
}

TEST_P(LhaLevelTest, AddedMembersJoinTheOldOnes) {
  dir.Write("descript.txt", "Added description\r\n");
  // The archive already has a FILE_ID.DIZ, so this one must replace it and not become a second
  // member of that name.
  dir.Write("FILE_ID.DIZ", "Replacement\r\n");
  kvtest::RunResult run = RunTool("lha", {"A", "GAME.LZH", "DESCRIPT.TXT", "FILE_ID.DIZ"}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_FALSE(dir.Exists("GAME.LZH")) << "the archive keeps its host name";

  // Two old members stay in front, then come the new ones in the order of the arguments: four in
  // all, which the listing by lhasa must confirm.
  ArchiveFiles expected = {{"README", FixtureReadme()},
                           {"DOCS/GAME.DOC", "Doc text\r\n"},
                           {"DESCRIPT.TXT", "Added description\r\n"},
                           {"FILE_ID.DIZ", "Replacement\r\n"}};
  ArchiveFiles read = kvtest::ReadArchive(dir.Path("game.lzh"));
  // Only the case of the stored names is evened out; order, directories and contents are still
  // compared exactly.
  for (auto& [name, content] : read) name = rt::Upper(name);
  EXPECT_EQ(read, expected);

  kvtest::RunResult listed = Lhasa(dir, "l", "game.lzh");
  EXPECT_NE(listed.output.find("descript.txt"), std::string::npos) << listed.output;
  // The leading space keeps a count such as 14 from matching.
  EXPECT_NE(listed.output.find(" 4 files"), std::string::npos) << listed.output;
  kvtest::RunResult tested = Lhasa(dir, "t", "game.lzh");
  EXPECT_EQ(tested.exit_code, 0) << tested.output;
  EXPECT_EQ(tested.output.find("CRC error"), std::string::npos) << tested.output;
}

INSTANTIATE_TEST_SUITE_P(HeaderLevels, LhaLevelTest, ::testing::Values(0, 1, 2));

TEST(LhaTest, NewArchiveRoundTrip) {
  ScratchDir dir;
  dir.Write("file_id.diz", "Fresh archive\r\n");
  kvtest::RunResult run = RunTool("lha", {"a", "NEW.LHA", "FILE_ID.DIZ"}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.output;
  // Names are compared as stored here: the file on disk is file_id.diz, but the member is named
  // FILE_ID.DIZ.
  EXPECT_EQ(kvtest::ReadArchive(dir.Path("NEW.LHA")), (ArchiveFiles{{"FILE_ID.DIZ", "Fresh archive\r\n"}}));
  EXPECT_NE(Lhasa(dir, "l", "NEW.LHA").output.find("file_id.diz"), std::string::npos);
  EXPECT_EQ(Lhasa(dir, "t", "NEW.LHA").exit_code, 0);

  ::unlink(dir.Path("file_id.diz").c_str());
  // The source file was removed first. Otherwise, without -O, the existing name would be skipped,
  // and reading it back would prove nothing about the archive.
  run = RunTool("lha", {"e", "new.lha"}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(dir.Read("FILE_ID.DIZ"), "Fresh archive\r\n");
}

// Members of "-lh1-", the default method of early LHA versions; their data is checked as it comes.
TEST(LhaTest, OldMethodMembersAreExtractedAndChecked) {
  ScratchDir dir;
  std::string diz;
  // The many lines make the first member far longer than the second, so the middle byte of the
  // archive falls inside its data.
  for (int i = 0; i < 300; ++i) diz += "An early LHA upload, line " + std::to_string(i) + "\r\n";
  kvtest::MakeLh1Archive(dir.Path("OLD.LZH"), {{"FILE_ID.DIZ", diz}, {"README.TXT", "read me\r\n"}});
  const std::string old = dir.Read("OLD.LZH");
  std::string flipped = old;
  flipped[old.size() / 2] = static_cast<char>(flipped[old.size() / 2] ^ 0x10);  // inside the first member's data
  std::string unknown = old;
  // The header starts with its length and its checksum, and the method follows at bytes 2 to 6, so
  // byte 5 is the digit. The checksum is a plain byte sum, so turning '1' into '9' raises it by 8.
  // Left as it was, the header itself would be wrong and the method would not be reached.
  unknown[5] = '9';                                         // "-lh1-" of the first member's header
  unknown[1] = static_cast<char>(unknown[1] + ('9' - '1'));  // and its header checksum
  // A bad first member costs only itself: README.TXT is still extracted, while the exit code
  // becomes 3.
  struct Case {
    const char* what;
    std::string bytes;
    int exit_code;
    std::vector<std::string> files;
    const char* message;
  } cases[] = {
      {"as packed", old, 0, {"FILE_ID.DIZ", "README.TXT"}, "Extracting: FILE_ID.DIZ"},
      {"a changed bit", flipped, 3, {"README.TXT"}, "CRC error"},
      {"a method liblhasa does not know", unknown, 3, {"README.TXT"}, "compression method -lh9- is not supported"},
  };
  std::filesystem::create_directory(dir.Path("OUT"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("ODD.LZH", c.bytes);
    kvtest::RunResult run = RunTool("lha", {"E", "-O", "../ODD.LZH"}, dir.Path("OUT"));
    EXPECT_EQ(run.exit_code, c.exit_code) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_EQ(dir.List("OUT"), c.files) << "no partial file and no temporary one";
    if (c.exit_code == 0) {
      EXPECT_EQ(dir.Read("OUT/FILE_ID.DIZ"), diz);
    }
    // Empties OUT, so the next listing shows only what its own run wrote.
    for (const std::string& name : dir.List("OUT")) ::unlink(dir.Path("OUT/" + name).c_str());
  }
}

TEST(LhaTest, NeverWritesOutsideTheCurrentDirectory) {
  ScratchDir dir;
  // Only the part after the last slash or backslash is used, so "../../UP.TXT" becomes UP.TXT in
  // OUT. Nothing usable is left of "..", and that member is passed over without failing the run.
  kvtest::MakeLha(dir.Path("SLIP.LZH"), {{"..\\EVIL.TXT", "up"}, {"../../UP.TXT", "up twice"},
                                         {dir.Path("ABS.TXT"), "absolute"}, {"..", "dots"}});
  std::filesystem::create_directory(dir.Path("OUT"));
  kvtest::RunResult run = RunTool("lha", {"E", "-O", "..\\SLIP.LZH"}, dir.Path("OUT"));
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(dir.List("OUT"), (std::vector<std::string>{"ABS.TXT", "EVIL.TXT", "UP.TXT"}));
  // A member written one level up, or to the absolute path, would show in this listing.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"OUT", "SLIP.LZH"}));
}

TEST(LhaTest, ExitCodesAndUntouchedArchives) {
  ScratchDir dir;
  std::filesystem::copy_file(Fixture(1), dir.Path("GAME.LZH"));
  std::string fixture = dir.Read("GAME.LZH");
  // The first 120 bytes hold only part of the archive, so reading it or adding to it has to fail.
  dir.Write("CUT.LZH", fixture.substr(0, 120));
  dir.Write("JUNK.LHA", "no archive");
  dir.Write("ADD.TXT", "to add");
  dir.Write("FILE_ID.DIZ", "already here");
  // The codes fall into groups: 1 when nothing was extracted or added, 2 for a wrong command line,
  // 3 for an archive that is absent or cannot be read.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int exit_code;
  } cases[] = {
      {"nothing matches", {"E", "GAME.LZH", "*.SDI"}, 1},
      {"an existing file without -O", {"E", "GAME.LZH", "FILE_ID.DIZ"}, 1},
      {"missing archive", {"E", "NONE.LZH"}, 3},
      {"damaged archive", {"E", "CUT.LZH", "README"}, 3},
      {"add to a damaged archive", {"A", "CUT.LZH", "ADD.TXT"}, 3},
      {"add to no archive", {"A", "JUNK.LHA", "ADD.TXT"}, 3},
      {"add nothing found", {"A", "GAME.LZH", "*.NONE"}, 1},
      {"unknown command", {"X", "GAME.LZH"}, 2},
      {"no command", {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kvtest::RunResult run = RunTool("lha", c.args, dir.path());
    EXPECT_EQ(run.exit_code, c.exit_code) << run.output;
    EXPECT_EQ(dir.Read("GAME.LZH"), fixture);
    EXPECT_EQ(dir.Read("CUT.LZH"), fixture.substr(0, 120));
    EXPECT_EQ(dir.Read("JUNK.LHA"), "no archive");
    EXPECT_EQ(dir.Read("FILE_ID.DIZ"), "already here");
    // Nothing is reset between cases, so this exact listing also shows that no run left a
    // temporary file or a half-written archive.
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"ADD.TXT", "CUT.LZH", "FILE_ID.DIZ", "GAME.LZH", "JUNK.LHA"}));
  }
}

}  // namespace
