// Tests of the FILE_ID.DIZ pass: whole runs over real ZIP, ARJ, SDN, LHA and LZH archives, and its line loading.
#include "engine/diz_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/file_problem.h"
#include "engine/processing_run.h"
#include "runtime/child_program.h"
#include "app/archiver_detect.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/archive_maker.h"
#include "tests/support/host_command.h"
#include "tests/support/host_time.h"
#include "tests/support/host_file.h"

namespace kvtest {
namespace {

namespace fs = std::filesystem;

// The fixture installs real packers on drive C: and turns the FILE_ID.DIZ pass on; the tests then
// put archives into C:\UP. Some start a whole run with RunProcessing and compare the listing and
// the files moved to C:\FILES. Others call ExtractDizFromArchive or LoadDizLines directly, which
// need the state a run would have set up: the current directory, the WorkQueue buffer or an open
// WorkTextFile. The description arrives in DescriptionLineQueue, which those tests empty before
// each call.
const FileTime kArchiveTime{1995, 1, 5, 13, 7};  // as ArchiveTime(), for plain files
constexpr const char* kTag = "Uploaded to the KESTROVA TEST BOARD";

// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char above 127 can have.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The expected listing of tests/fixtures/diz/NAME.
std::string DizGolden(const std::string& name) {
  return ReadHostFile(std::string(KV_SOURCE_DIR) + "/tests/fixtures/diz/" + name);
}

class DizPassTest : public EngineTest {
 protected:
  // The order matters: the programs must be on the drive and PATH must be set before
  // DetectArchiversOnPath looks for them. A failed ASSERT here keeps the test body from running.
  // With INCLNOTFOUND off, a file without a description stays in C:\UP and is not listed; a test
  // that wants the not-found marker has to turn it on.
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(InstallPrograms(*drives_, 'C')) << "build the pkzip, pkunzip, lha and kvcmd targets";
    UseSettings({"/BATCH", "PATH=C:\\BIN"});
    kv::DetectArchiversOnPath();
    kv::CON.CHECKDIZ = 1;
    kv::CON.INCLNOTFOUND = 0;
  }

  // An archive C:\UP\host_name holding the members (see kvtest::MakeArchive).
  void MakeArchive(const std::string& host_name, Packer packer, const ArchiveMembers& members) const {
    // The qualified name is required, since this member hides the free function it calls. A failed
    // ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(kvtest::MakeArchive(*drives_, 'C', "UP/" + host_name, packer, members)) << host_name;
  }

  // One of the LZH archives of header levels 0 to 2 made by another LHA program.
  void CopyLzhFixture(const std::string& fixture, const std::string& host_name) const {
    const std::string target = drives_->Host('C', "UP/" + host_name);
    fs::copy_file(std::string(KV_SOURCE_DIR) + "/tests/fixtures/lzh/" + fixture, target);
    // The copy would otherwise carry the time of the test run, and output that shows file times
    // could not match a fixed expected listing.
    ASSERT_TRUE(SetHostTime(target, ArchiveTime())) << target;
  }

  // The names in a directory of C:, upper-cased and sorted.
  std::vector<std::string> Names(const std::string& dir) const {
    // Upper-casing lets one expected list serve host names of either case, and sorting is needed
    // because directory_iterator gives no fixed order. Two files that differ only in case show up
    // as the same name twice.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(drives_->Host('C', dir)))
      names.push_back(Upper(entry.path().filename().string()));
    std::sort(names.begin(), names.end());
    return names;
  }

  // Works on the upper-cased names, so a leftover file_id.diz is found as well.
  bool HoldsDiz(const std::string& dir) const {
    const std::vector<std::string> names = Names(dir);
    return std::find(names.begin(), names.end(), "FILE_ID.DIZ") != names.end();
  }

  // What Info-ZIP's unzip says about an archive of C: (its names with "-Z1", a member's text with "-p").
  std::string Unzip(const std::string& archive, const std::string& options, const std::string& member = "") const {
    const std::string out = drives_->Host('C', "unzip.out");
    std::string command = "unzip " + options + " '" + drives_->Host('C', archive) + "'";
    if (!member.empty()) command += " '" + member + "'";
    EXPECT_EQ(0, RunIn(drives_->Host('C', ""), command + " > '" + out + "'")) << command;
    return ReadHostFile(out);
  }

  // The clipped text has no trailing blanks, so a line of three blanks compares equal to an empty
  // one, while leading blanks still count.
  std::vector<std::string> DescriptionLines() const {
    std::vector<std::string> lines;
    for (const kv::DescriptionLineEntry& entry : kv::DescriptionLineQueue.Entries())
      lines.emplace_back(entry.DescriptionLine.clipped());
    return lines;
  }

  // Makes the named file of C:\UP the current WorkQueue record, as the pass does.
  static void MakeCurrent(const std::string& dos_name) {
    // Starts from an empty record so that nothing of the previous file remains. The extension is
    // what follows the first dot, "ZIP" for "ALPHA.ZIP", and is empty for a name without one. Only
    // the buffer is set; no entry is added to the queue.
    kv::WorkQueue.buffer = kv::WorkEntry{};
    kv::WorkQueue.buffer.EntryName = dos_name;
    const size_t dot = dos_name.find('.');
    kv::WorkQueue.buffer.EntryExt = dot == std::string::npos ? "" : dos_name.substr(dot + 1);
  }

  // The indent of the second line is deliberate: extraction must keep it, and it shows up again as
  // extra blanks when the description is joined for packing.
  void AlphaZip() const {
    MakeArchive("ALPHA.ZIP", Packer::kZip,
                {{"FILE_ID.DIZ", DosText({"Alpha tools for the sysop", "  an indented second line"})},
                 {"README.TXT", DosText({"Read me"})}});
  }
  void NoDizArchives() const {
    const ArchiveMembers readme = {{"README.TXT", DosText({"Read me"})}};
    MakeArchive("NODIZ.ZIP", Packer::kZip, readme);
    MakeArchive("NODIZ.ARJ", Packer::kArj, readme);
    MakeArchive("NODIZ.LZH", Packer::kLha, readme);
  }
};

// Every archive kind, host names in either case, a FILE_ID.DIZ stored in lower case, archives
// without one, a text file and a loose FILE_ID.DIZ that must never become anyone's description.
TEST_F(DizPassTest, DescribesEveryArchiveKindFromItsFileIdDiz) {
  AlphaZip();
  MakeArchive("tools.zip", Packer::kZip, {{"file_id.diz", DosText({"Tools in a lower-case zip"})}});
  MakeArchive("BETA.ARJ", Packer::kArj,
              {{"FILE_ID.DIZ", DosText({"Beta archive packed by arj", "", "after a blank line"})}});
  MakeArchive("tools.arj", Packer::kArj, {{"FILE_ID.DIZ", DosText({"Tools in a lower-case arj"})}});
  MakeArchive("GAME.SDN", Packer::kArj, {{"FILE_ID.DIZ", DosText({"A game distributed as SDN"})}});
  // Host names become LEVEL0.LZH to LEVEL2.LZH, one for each header level.
  for (const char* level : {"level0", "level1", "level2"}) CopyLzhFixture(std::string(level) + ".lzh", Upper(level) + ".LZH");
  MakeArchive("new.lha", Packer::kLha, {{"FILE_ID.DIZ", DosText({"A stored LHA member"})}});
  NoDizArchives();
  MakeFile("UP/NOTES.TXT", 40, kArchiveTime);
  drives_->WriteFile('C', "UP/FILE_ID.DIZ", DosText({"A loose description of nothing"}));

  kv::RunProcessing();

  EXPECT_EQ(DizGolden("every_kind.bbs"), Read("FILES/FILES.BBS"));
  // Four files without a description stay behind, and the loose FILE_ID.DIZ is gone although none
  // of them took its text.
  EXPECT_EQ((std::vector<std::string>{"NODIZ.ARJ", "NODIZ.LZH", "NODIZ.ZIP", "NOTES.TXT"}), Names("UP"));
  EXPECT_EQ((std::vector<std::string>{"ALPHA.ZIP", "BETA.ARJ", "FILES.BBS", "GAME.SDN", "LEVEL0.LZH", "LEVEL1.LZH",
                                      "LEVEL2.LZH", "NEW.LHA", "TOOLS.ARJ", "TOOLS.ZIP"}),
            Names("FILES"));
  // NODIZ.LZH made the LHA stand-in fail: TOOLS.ARJ and TOOLS.ZIP came out of swapping runs.
  EXPECT_EQ(1, kv::UseSwappingRun);
}

// No archive is present here, so the deletion cannot be a side effect of an extraction.
TEST_F(DizPassTest, ALooseFileIdDizIsDeletedWhateverTheFileHandledFirst) {
  MakeFile("UP/NOTES.TXT", 40, kArchiveTime);
  drives_->WriteFile('C', "UP/FILE_ID.DIZ", DosText({"A loose description of nothing"}));
  kv::RunProcessing();
  EXPECT_EQ((std::vector<std::string>{"NOTES.TXT"}), Names("UP"));
  EXPECT_EQ("", Read("FILES/FILES.BBS"));
  EXPECT_EQ(0, kv::UseSwappingRun) << "no archiver ran";
}

// The count is checked in each row, also where expected is filled in, so an empty expected list
// still tells "no lines" from "some lines".
struct LoadCase {
  const char* what;
  std::vector<std::string> diz;
  int max_lines;
  std::vector<std::string> expected;  // when empty: only the count is checked
  size_t count;
};

std::vector<std::string> Numbered(int n, const std::string& tail) {
  std::vector<std::string> lines;
  // The zero before one-digit numbers gives each line the same length, 7 characters plus the tail,
  // so the wrap treats them alike.
  for (int i = 1; i <= n; ++i) lines.push_back((i < 10 ? "Line 0" : "Line ") + std::to_string(i) + tail);
  return lines;
}

// Short lines are taken until 3 x MAXLINES + 1 are held, 28 for 9. Long ones go through the wrap,
// which stops at 2 x MAXLINES + 1: a 59-character line breaks after "the" into two, nine of them
// make 18, and the tenth can add only one more, 19.
TEST_F(DizPassTest, LoadDizLinesKeepsShortLinesAndWrapsLongOnes) {
  // 3 blanks and 42 letters make 45, the longest line that is stored unchanged.
  const std::string kept45 = "   " + std::string(42, 'k');
  // 2 + 20 + 1 + 23 = 46, one more than is stored unchanged. Without its two leading blanks the
  // text is 44 long, so the wrap still gives a single line.
  const std::string wrapped46 = "  " + std::string(20, 'a') + " " + std::string(23, 'b');
  const std::string long_tail = " of a line long enough to need the wrap of the tools";  // 59 characters a line
  const std::vector<LoadCase> cases = {
      {"40 short lines with 9 lines allowed", Numbered(40, ""), 9, {}, 28},
      {"40 long lines stop once 18 lines are held", Numbered(40, long_tail), 9, {}, 19},
      {"45 characters with leading blanks stay as they are", {kept45}, 9, {kept45}, 1},
      {"46 characters go through the wrap, which drops leading blanks", {wrapped46}, 9, {wrapped46.substr(2)}, 1},
      {"blank lines are kept", {"", "   ", ""}, 9, {"", "", ""}, 3},
      {"an empty file gives nothing", {}, 9, {}, 0},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    kv::CON.MAXLINES = static_cast<kv::Byte>(c.max_lines);
    drives_->WriteFile('C', "UP/FILE_ID.DIZ", DosText(c.diz));
    kv::DescriptionLineQueue.Free();
    // LoadDizLines reads from WorkTextFile and does not open it, so the caller has to do so first.
    ASSERT_TRUE(kv::WorkTextFile.Open("C:\\UP\\FILE_ID.DIZ")) << rt::ErrorText();
    kv::LoadDizLines();
    EXPECT_TRUE(kv::WorkTextFile.IsOpen()) << "the loader leaves the file to its caller";
    // Closed here because the next row writes the same file anew.
    kv::WorkTextFile.Close();
    EXPECT_EQ(c.count, kv::DescriptionLineQueue.Count());
    if (!c.expected.empty()) {
      EXPECT_EQ(c.expected, DescriptionLines());
    }
    for (const std::string& line : DescriptionLines()) EXPECT_LE(line.size(), 45u) << line;
  }
}

TEST_F(DizPassTest, FortyShortLinesLoadTwentyEightAndNineAreListed) {
  kv::CON.MAXLINES = 9;
  MakeArchive("MANY.ZIP", Packer::kZip, {{"FILE_ID.DIZ", DosText(Numbered(40, ""))}});
  ASSERT_TRUE(rt::Dos().ChangeDirectory("C:\\UP"));
  MakeCurrent("MANY.ZIP");
  kv::ExtractDizFromArchive(run_);
  ASSERT_EQ(28u, kv::DescriptionLineQueue.Count());
  EXPECT_EQ("Line 28", DescriptionLines().back());
  ASSERT_TRUE(rt::Dos().ChangeDirectory("C:\\"));

  kv::RunProcessing();
  EXPECT_EQ(DizGolden("forty_lines.bbs"), Read("FILES/FILES.BBS"));
}

// The contract that the TIC pass relies on, whatever the archive: the work file closed and named
// FILE_ID.DIZ, and no FILE_ID.DIZ left, not even two stale ones differing in letter case.
TEST_F(DizPassTest, ExtractDizFromArchiveLeavesNoFileIdDizBehind) {
  struct Case {
    const char* entry;
    std::vector<std::string> expected;
  };
  AlphaZip();
  NoDizArchives();
  CopyLzhFixture("level2.lzh", "GAME.LZH");
  drives_->WriteFile('C', "UP/BROKEN.ZIP", "not a zip archive at all");
  MakeArchive("LOWER.ARJ", Packer::kArj, {{"file_id.diz", DosText({"Stored in lower case by arj"})}});
  MakeFile("UP/NOTES.TXT", 40, kArchiveTime);
  const Case cases[] = {
      {"ALPHA.ZIP", {"Alpha tools for the sysop", "  an indented second line"}},
      {"LOWER.ARJ", {"Stored in lower case by arj"}},
      {"GAME.LZH", {"Game of the year", "Level fixture"}},
      {"NODIZ.ZIP", {}},
      {"NODIZ.ARJ", {}},
      {"NODIZ.LZH", {}},
      {"BROKEN.ZIP", {}},
      {"NOTES.TXT", {}},
  };
  ASSERT_TRUE(rt::Dos().ChangeDirectory("C:\\UP"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    drives_->WriteFile('C', "UP/FILE_ID.DIZ", DosText({"Stale upper-case description"}));
    drives_->WriteFile('C', "UP/file_id.diz", DosText({"Stale lower-case description"}));
    ASSERT_TRUE(kv::WorkTextFile.Open("NOTES.TXT")) << rt::ErrorText();
    kv::WorkTextFileName = "NOTES.TXT";
    kv::DescriptionLineQueue.Free();
    MakeCurrent(c.entry);
    kv::ExtractDizFromArchive(run_);
    EXPECT_EQ(c.expected, DescriptionLines());
    EXPECT_FALSE(kv::WorkTextFile.IsOpen());
    EXPECT_EQ("FILE_ID.DIZ", kv::WorkTextFileName.str());
    EXPECT_FALSE(HoldsDiz("UP"));
  }
}

// An extracted FILE_ID.DIZ that cannot be read is no archive without one: the run is told, so that
// it marks no file "not found".
TEST_F(DizPassTest, AnExtractedDescriptionThatCannotBeReadIsReported) {
  struct Case {
    const char* name;
    bool unreadable;
  };
  ASSERT_TRUE(rt::Dos().ChangeDirectory("C:\\UP"));
  MakeFile("UP/ALPHA.ZIP", 100);
  for (const Case& c : {Case{"none extracted", false}, Case{"a directory in its place", true}}) {
    SCOPED_TRACE(c.name);
    if (c.unreadable) drives_->MakeDir('C', "UP/FILE_ID.DIZ");
    kv::RunState run;
    kv::DescriptionLineQueue.Free();
    MakeCurrent("ALPHA.ZIP");
    kv::LoadExtractedDiz(run);
    EXPECT_EQ(run.source_unread, c.unreadable);
    EXPECT_EQ(SawStepLine("Could not read FILE_ID.DIZ of ALPHA.ZIP"), c.unreadable);
    EXPECT_EQ(kv::DescriptionLineQueue.Count(), 0u);
  }
}

// A FILE_ID.DIZ over the extraction cap gives no description and leaves no large file: our
// archivers skip it, arj meets the file-size limit of its run and removes what it wrote.
TEST_F(DizPassTest, AFileIdDizOverTheExtractionCapGivesNoDescription) {
  const std::string over(rt::kExtractionFileCap + 1, 'x');
  ASSERT_TRUE(MakeZipOfZeros(drives_->Host('C', "UP/BOMB.ZIP"), "FILE_ID.DIZ", uint64_t{1} << 30));
  MakeArchive("BIG.LZH", Packer::kLha, {{"FILE_ID.DIZ", over}});
  MakeArchive("BIG.ARJ", Packer::kArj, {{"FILE_ID.DIZ", over}});
  ASSERT_TRUE(rt::Dos().ChangeDirectory("C:\\UP"));
  for (const char* entry : {"BOMB.ZIP", "BIG.LZH", "BIG.ARJ"}) {
    SCOPED_TRACE(entry);
    kv::DescriptionLineQueue.Free();
    MakeCurrent(entry);
    kv::ExtractDizFromArchive(run_);
    EXPECT_EQ(std::vector<std::string>{}, DescriptionLines());
    EXPECT_EQ((std::vector<std::string>{"BIG.ARJ", "BIG.LZH", "BOMB.ZIP"}), Names("UP"));
  }
}

TEST_F(DizPassTest, DebugShowsTheArjAndLhaStepsAndRunsNoArjWithoutFileIdDiz) {
  struct Case {
    const char* entry;
    std::vector<std::string> debug_lines;
    size_t lines_loaded;
  };
  NoDizArchives();
  MakeArchive("BETA.ARJ", Packer::kArj, {{"FILE_ID.DIZ", DosText({"Beta"})}});
  MakeArchive("GAME.LHA", Packer::kLha, {{"FILE_ID.DIZ", DosText({"Game"})}});
  AlphaZip();
  const std::string arj = "Unarchiving file using " + kv::ArjExtractCommand.str();
  const std::string lha = "Unarchiving file using " + kv::LhaExtractCommand.str();
  const Case cases[] = {
      {"NODIZ.ARJ", {"Not contained: FILE_ID.DIZ"}, 0},
      {"NODIZ.ZIP", {}, 0},
      {"BETA.ARJ", {arj, "Done unarchiving file"}, 1},
      {"GAME.LHA", {lha, "Done unarchiving file"}, 1},
      {"ALPHA.ZIP", {"Done unarchiving file"}, 2},  // ZIP steps show only with "/DEBUG" itself
  };
  ASSERT_TRUE(rt::Dos().ChangeDirectory("C:\\UP"));
  kv::DebugLevel = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    terminal_->debug_at_waits.clear();
    for (size_t i = 0; i < c.debug_lines.size(); ++i) terminal_->Key('x');
    kv::DescriptionLineQueue.Free();
    MakeCurrent(c.entry);
    kv::ExtractDizFromArchive(run_);
    EXPECT_EQ(c.debug_lines, terminal_->debug_at_waits);
    EXPECT_EQ(c.lines_loaded, kv::DescriptionLineQueue.Count());
  }
  EXPECT_EQ(0, kv::UseSwappingRun) << "no extraction failed: NODIZ.ARJ ran no archiver";
}

// The names are in archive order, so they also tell a member added at the end from one replaced in
// its old place.
struct PackCase {
  const char* what;
  bool with_diz;          // the archive holds a FILE_ID.DIZ for the pass to find
  const char* diz_to_add;
  std::string names;      // unzip -Z1 of the placed archive
  const char* member;     // the member whose text is checked, or nullptr
  std::string text;
};

// With "Add FILE_ID.DIZ" the description found goes back into the ZIP, under CON.DIZTOADD when it
// is set; the not-found marker never does. Info-ZIP's unzip checks the archive.
TEST_F(DizPassTest, TheDescriptionIsPackedBackIntoTheZipButNeverTheNotFoundMarker) {
  // The two lines are joined and wrapped again. "Alpha tools for the sysop" has 25 characters,
  // then come the joining blank and the two of the indent, then "an indented second" with 18: 46
  // in all, a full line. The last word moves down and the tag follows it.
  const std::string packed =
      DosText({"Alpha tools for the sysop   an indented second", std::string("line ") + kTag});
  const PackCase cases[] = {
      {"under DESCRIPT.TXT", true, "DESCRIPT.TXT", "FILE_ID.DIZ\nREADME.TXT\nDESCRIPT.TXT\n", "DESCRIPT.TXT", packed},
      {"over the FILE_ID.DIZ", true, "", "FILE_ID.DIZ\nREADME.TXT\n", "FILE_ID.DIZ", packed},
      {"not-found marker", false, "DESCRIPT.TXT", "README.TXT\n", nullptr, ""},
  };
  kv::CON.ADDDIZ = 1;
  kv::CON.ADDTAGTODIZ = 1;
  kv::CON.ADDTAGLINE = kTag;
  // Overrides the fixture: an archive without a description is now listed with the marker and
  // moved to C:\FILES, where the third row can look into it.
  kv::CON.INCLNOTFOUND = 1;
  for (const PackCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts without a listing or a moved archive; entries left by the previous row would
    // spoil the search for the marker.
    fs::remove_all(drives_->Host('C', "FILES"));
    drives_->MakeDir('C', "FILES");
    if (c.with_diz) {
      AlphaZip();
    } else {
      MakeArchive("ALPHA.ZIP", Packer::kZip, {{"README.TXT", DosText({"Read me"})}});
    }
    // An empty name means FILE_ID.DIZ, so the second row replaces the member that the description
    // came from.
    kv::CON.DIZTOADD = c.diz_to_add;
    kv::RunProcessing();
    ASSERT_TRUE(Exists("FILES/ALPHA.ZIP"));
    EXPECT_EQ(c.names, Unzip("FILES/ALPHA.ZIP", "-Z1"));
    if (c.member) {
      EXPECT_EQ(c.text, Unzip("FILES/ALPHA.ZIP", "-p", c.member));
    }
    // Reads each member and checks its CRC, which listing the names does not do.
    EXPECT_EQ(0, RunIn(drives_->Host('C', ""), "unzip -tq '" + drives_->Host('C', "FILES/ALPHA.ZIP") + "'"));
    EXPECT_EQ(std::vector<std::string>{}, Names("UP")) << "no description file is left behind";
    const std::string listing = Read("FILES/FILES.BBS");
    // The marker must be in the listing exactly when the archive had no description. In the third
    // row it is listed and yet absent from the ZIP.
    EXPECT_EQ(!c.with_diz, listing.find("** Description Not Found **") != std::string::npos) << listing;
  }
}

}  // namespace
}  // namespace kvtest
