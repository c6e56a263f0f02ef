// The text listing pass over fixture listings: entry lines, continuation rules, base-name matching, where listings are read.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/directory_load.h"
#include "engine/passes.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/child_recorder.h"
#include "tests/support/host_file.h"

namespace kvtest {
namespace {

namespace fs = std::filesystem;

std::string FixtureDir(std::string_view name) {
  return std::string(KV_SOURCE_DIR) + "/tests/fixtures/listing/" + std::string(name);
}

class TextListingPassTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    kv::CON.TEXTFILES = "C:\\LISTS\\*.LST";
    drives_->MakeDir('C', "LISTS");
  }

  // The listings (*.LST) of a fixture folder into C:\LISTS.
  void CopyListings(std::string_view fixture) const {
    for (const fs::directory_entry& item : fs::directory_iterator(FixtureDir(fixture))) {
      const std::string name = item.path().filename().string();
      if (item.path().extension() == ".LST") drives_->WriteFile('C', "LISTS/" + name, ReadHostFile(item.path()));
    }
  }

  // The files waiting in C:\UP, loaded into WorkQueue with the processing directory current.
  void Waiting(const std::vector<std::string>& names) const {
    for (const std::string& name : names) MakeFile("UP/" + name, 100);
    ASSERT_TRUE(rt::Dos().SetPath("C:\\UP"));
    kv::WorkQueue.Free();
    kv::LoadFileList(kv::WorkQueue, "C:\\UP\\*.*");
  }

  static std::vector<std::string> StillWaiting() {
    std::vector<std::string> names;
    for (const kv::WorkEntry& entry : kv::WorkQueue.Entries()) names.push_back(entry.EntryName.str());
    return names;
  }

  std::string Listing() const { return Read("FILES/FILES.BBS"); }
};

struct ListingCase {
  const char* fixture;
  std::vector<std::string> waiting;
  rt::Byte ignore_ext;
  const char* expected;  // the expected default listing, in the fixture folder
  std::vector<std::string> left;
};

TEST_F(TextListingPassTest, FixtureListingsDescribeTheirFiles) {
  const std::vector<ListingCase> cases = {
      // The layout the listing writer produces; an entry of a placed file matches nothing.
      {"writer", {"ALPHA.ZIP", "BETA.ARJ", "DELTA.ZIP", "GAMMA.LZH"}, 0, "EXPECTED.BBS", {"DELTA.ZIP"}},
      // One blank after the name, or one before it: no entry.
      {"single_blank", {"FILE.ZIP", "LEAD.ZIP", "OTHER.ZIP"}, 0, "EXPECTED.BBS", {"FILE.ZIP", "LEAD.ZIP"}},
      // "[12]" and "*...|" lines lose their first five characters and their first "|".
      {"normalise", {"BRACK.ZIP", "STAR.ZIP"}, 0, "EXPECTED.BBS", {}},
      // FILE.ZIP describes FILE.ARJ after AAA.ZIP has left the queue before it; FILE.LZH then
      // matches nothing, in the same listing and in a later one.
      {"ignore_ext", {"AAA.ZIP", "FILE.ARJ", "FILE1.ZIP", "ZED.ARJ"}, 1, "EXPECTED.BBS", {"FILE1.ZIP"}},
      {"ignore_ext", {"AAA.ZIP", "FILE.ARJ", "FILE1.ZIP", "ZED.ARJ"}, 0, "BY_NAME.BBS",
       {"FILE.ARJ", "FILE1.ZIP", "ZED.ARJ"}},
      // "|" in column 40: the whole line; "|" in column 34: the text from column 36.
      {"pipes", {"PIPE.ZIP"}, 0, "EXPECTED.BBS", {}},
      // Blank lines, entry lines, counter lines and other text in column 1 end an entry; the line
      // that ended it is examined again; the end of the file ends the last one.
      {"entry_ends", {"FIFTH.ZIP", "FIRST.ZIP", "FOURTH.ZIP", "SECOND.ZIP", "THIRD.ZIP"}, 0, "EXPECTED.BBS", {}},
      // "     Dwnlds:" lines give their columns 41 to 120 and do not end the entry.
      {"downloads", {"DOWN.ZIP"}, 0, "EXPECTED.BBS", {}},
  };
  for (const ListingCase& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + " IGNOREEXT " + std::to_string(c.ignore_ext));
    TearDown();
    SetUp();
    CopyListings(c.fixture);
    Waiting(c.waiting);
    kv::CON.IGNOREEXT = c.ignore_ext;
    kv::SearchTextFiles(run_);
    EXPECT_EQ(ReadHostFile(FixtureDir(c.fixture) + "/" + c.expected), Listing());
    EXPECT_EQ(c.left, StillWaiting());
    EXPECT_FALSE(kv::SearchTextFile.IsOpen());
  }
}

// What the listing writer wrote, read as a text listing, gives the same entries again.
TEST_F(TextListingPassTest, WrittenListingReadsBackUnchanged) {
  kv::CON.MOVE = "D";
  CopyListings("writer");
  const std::vector<std::string> files = {"ALPHA.ZIP", "BETA.ARJ", "GAMMA.LZH"};
  Waiting(files);
  kv::SearchTextFiles(run_);
  const std::string first = Listing();
  ASSERT_FALSE(first.empty());

  drives_->WriteFile('C', "LISTS/WRITER.LST", first);
  kv::CON.DEFAULTLISTING = "C:\\FILES\\AGAIN.BBS";
  Waiting(files);
  kv::SearchTextFiles(run_);
  EXPECT_EQ(first, Read("FILES/AGAIN.BBS"));
}

// With CON.MAXLINES 2 the entry stops taking lines once five are queued: the archive's description
// file (written before the line limit) shows the five, the listing the first two.
TEST_F(TextListingPassTest, MaxLinesTwoQueuesFiveLines) {
  ChildRecorder recorder(drives_->Host('C', "BIN"));
  recorder.Install("pkzip");
  UseSettings({"PATH=C:\\BIN"});
  kv::ZipAddCommand = "PKZIP";
  kv::CON.MAXLINES = 2;
  kv::CON.ADDDIZ = 1;
  CopyListings("max_lines");
  Waiting({"MANY.ZIP", "NEXT.ZIP"});
  kv::SearchTextFiles(run_);

  const std::vector<RecordedRun> runs = recorder.Runs();
  ASSERT_EQ(2u, runs.size());
  std::vector<std::string> texts = {std::string(100, 'x')};  // the archive's own text, then the description file's
  for (int n = 1; n <= 5; ++n) texts.push_back("Many lines, number " + std::to_string(n) + " of seven in this entry\r");
  EXPECT_EQ(texts, runs[0].texts);
  EXPECT_EQ(ReadHostFile(FixtureDir("max_lines") + "/EXPECTED.BBS"), Listing());
  EXPECT_TRUE(StillWaiting().empty());
}

struct WhereCase {
  const char* setting;
  char drive;
  const char* listing;  // where the listing lies, relative to the drive
  const char* decoy;    // a listing of the same name where it must not be read from
};

TEST_F(TextListingPassTest, ListingsAreReadWhereTheSettingPoints) {
  const std::vector<WhereCase> cases = {
      {"C:\\LISTS\\*.LST", 'C', "LISTS/WHERE.LST", "UP/WHERE.LST"},
      // The only backslash first: the root of the current drive.
      {"\\*.LST", 'C', "WHERE.LST", "UP/WHERE.LST"},
      // No backslash: the processing directory, with or without the drive.
      {"*.LST", 'C', "UP/WHERE.LST", "WHERE.LST"},
      {"C:*.LST", 'C', "UP/WHERE.LST", "WHERE.LST"},
      // Another drive's current directory: read there, where the search found it.
      {"D:*.LST", 'D', "WHERE.LST", "UP/WHERE.LST"},
  };
  for (const WhereCase& c : cases) {
    SCOPED_TRACE(c.setting);
    TearDown();
    SetUp();
    kv::CON.TEXTFILES = c.setting;
    drives_->WriteFile(c.drive, c.listing, "FILE.ZIP          100   1-01-95  From the listing the setting names\r\n");
    drives_->WriteFile('C', c.decoy, "FILE.ZIP          100   1-01-95  From a decoy\r\n");
    Waiting({"FILE.ZIP"});
    kv::SearchTextFiles(run_);
    EXPECT_NE(std::string::npos, Listing().find("From the listing the setting names")) << Listing();
    EXPECT_EQ(std::string::npos, Listing().find("decoy")) << Listing();
  }
}

// The debug stops name every entry that matched and every one that did not.
TEST_F(TextListingPassTest, DebugStopsNameEachEntry) {
  kv::DebugLevel = 1;
  CopyListings("writer");
  Waiting({"ALPHA.ZIP", "BETA.ARJ", "DELTA.ZIP", "GAMMA.LZH"});
  terminal_->Type("xxxxx");
  kv::SearchTextFiles(run_);
  const std::vector<std::string> expected = {
      "Text - Matched on ALPHA.ZIP",      "Text - Matched on BETA.ARJ", "Text - Didn't match on NOTHERE.ZIP",
      "Text - Matched on GAMMA.LZH", "Text - Didn't match on ALPHA.ZIP"};
  EXPECT_EQ(expected, terminal_->debug_at_waits);
}

// A listing whose full name would be cut to 64 characters is reported and skipped; the other
// listings of the mask are still read.
TEST_F(TextListingPassTest, ListingNameTooLongIsSkipped) {
  UseSettings({"/BATCH"});
  const std::string dir = "AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFF/";
  kv::CON.TEXTFILES = "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFF\\*.LST";
  drives_->WriteFile('C', dir + "A.LST", "ONE.ZIP           100   1-01-95  From the short name\r\n");
  drives_->WriteFile('C', dir + "LONGNAME.LST", "TWO.ZIP           100   1-01-95  From the long name\r\n");
  Waiting({"ONE.ZIP", "TWO.ZIP"});
  kv::SearchTextFiles(run_);
  EXPECT_NE(std::string::npos, Listing().find("From the short name")) << Listing();
  EXPECT_EQ(std::vector<std::string>{"TWO.ZIP"}, StillWaiting());
  EXPECT_TRUE(SawStepLine("Text listing name too long, not searched"));
}

}  // namespace
}  // namespace kvtest
