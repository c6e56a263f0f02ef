// The placement step on one file: long lines, unsafe characters, TIC destinations, shared listings.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/directory_load.h"
#include "engine/listing_writer.h"
#include "engine/placement.h"
#include "engine/run_state.h"
#include "engine/work_queue.h"
#include "runtime/ui/keys.h"
#include "runtime/ui/session.h"
#include "tests/engine/engine_fixture.h"

namespace kvtest {
namespace {

class PlacementTest : public EngineTest {
 protected:
  // ALPHA.ZIP as the current WorkQueue entry, with the processing directory current.
  void SetUp() override {
    EngineTest::SetUp();
    MakeFile("UP/ALPHA.ZIP", 4321, {1995, 1, 5, 13, 7});
    ASSERT_TRUE(rt::Dos().SetPath("C:\\UP"));
    kv::LoadFileList(kv::WorkQueue, "C:\\UP\\*.*");
    ASSERT_TRUE(kv::WorkQueue.Get(1));
    kv::CurrentPass = 3;
    // D lists the file and leaves it in place; tests that need the move set B through
    // PlaceByTicArea.
    kv::CON.MOVE = "D";
  }

  // The layout as a run over this configuration takes it when it starts.
  void UseFormat(const char* format) {
    // Placement is called directly in these tests, so no run start derives the layout. Setting
    // FORMAT alone would leave run_.layout as it was.
    kv::CON.FORMAT = format;
    run_.layout = kv::ListingLayoutOf(kv::CON.FORMAT);
  }

  // The queue is emptied first, so an empty list means a file without a description.
  static void Describe(const std::vector<std::string>& lines) {
    kv::DescriptionLineQueue.Free();
    for (const std::string& line : lines) {
      kv::DescriptionLineQueue.buffer.DescriptionLine = line;
      kv::DescriptionLineQueue.Add();
    }
  }

  // The file is moved where the TIC area that sent it says, and listed in that area's listing.
  static void PlaceByTicArea(const char* path, const char* listing) {
    kv::CON.MOVE = "B";
    kv::CON.BASEDON = "T";
    kv::TIC.PATH = path;
    kv::TIC.LISTING = listing;
  }

  std::string Listing() const { return Read("FILES/FILES.BBS"); }
  static std::string EntryStart() { return "ALPHA.ZIP        4321   1-05-95  "; }

  // Holds the listing deny-write from another process until the returned pipe is closed or
  // hold_ms have passed; returns once the other process holds it.
  pid_t HoldListingElsewhere(int hold_ms) {
    drives_->WriteFile('C', "FILES/FILES.BBS", "");
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    // The child reports h or f after its attempt to open, and the parent's read blocks until that
    // byte comes, so the test does not race the hold. The child leaves through _exit, which skips
    // the exit handlers and the buffered output it inherited from the test program. The caller has
    // to reap the returned process.
    if (child == 0) {
      rt::TextFile holder;
      const bool held = holder.Open("C:\\FILES\\FILES.BBS", rt::open_mode::kReadWriteDenyWrite);
      const char byte = held ? 'h' : 'f';
      (void)!::write(ready[1], &byte, 1);
      ::usleep(static_cast<useconds_t>(hold_ms) * 1000);
      holder.Close();
      ::_exit(0);
    }
    char byte = 0;
    EXPECT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'h');
    ::close(ready[0]);
    ::close(ready[1]);
    return child;
  }
};

TEST_F(PlacementTest, LongLineIsCutAt255Characters) {
  UseFormat("L");
  // Seven lines of 45 characters make 315 even before any joining, well past 255.
  Describe(std::vector<std::string>(7, std::string(45, 'w')));
  kv::AddFileWithDescription(run_);
  const std::string listing = Listing();
  ASSERT_GE(listing.size(), 2u);
  // 33 columns of name, size and date precede the description and two bytes of line end follow it,
  // hence size - 35.
  const std::string desc = listing.substr(33, listing.size() - 35);
  EXPECT_EQ(desc.size(), 255u);
  EXPECT_EQ(listing.substr(listing.size() - 2), "\r\n");
}

TEST_F(PlacementTest, LineBreakingCharactersInADescriptionBecomeBlanks) {
  for (const char* format : {"P", "L"}) {
    SCOPED_TRACE(format);
    drives_->WriteFile('C', "FILES/FILES.BBS", "");
    ASSERT_TRUE(kv::WorkQueue.Get(1));
    UseFormat(format);
    // The NUL is added as a character because inside the literal it would end the text. The
    // literal is split before "five" because \x1af would be read as one escape. Each of the four
    // characters has to become a single blank.
    Describe({std::string("one\rtwo\nthree") + '\0' + "four\x1a" + "five"});
    kv::AddFileWithDescription(run_);
    EXPECT_EQ(Listing(), EntryStart() + "one two three four five\r\n");
    // Placing the file took it off the queue, but with MOVE at D it is still on disk, so a fresh
    // load provides it for the second format.
    kv::WorkQueue.Free();
    kv::LoadFileList(kv::WorkQueue, "C:\\UP\\*.*");
  }
}

TEST_F(PlacementTest, EmptyDescriptionGivesABlankEntryLine) {
  Describe({});
  kv::AddFileWithDescription(run_);
  // The two blanks between date and description go as well, so the line ends after 31 characters.
  EXPECT_EQ(Listing(), "ALPHA.ZIP        4321   1-05-95\r\n");
  EXPECT_EQ(kv::WorkQueue.Count(), 0u);
}

TEST_F(PlacementTest, TicAreaGivesPathAndListingAndBuffersAreBlankAfterwards) {
  drives_->MakeDir('C', "AREA");
  PlaceByTicArea("C:\\AREA", "C:\\AREA\\AREA.BBS");
  kv::TIC.AREA = "UTILS";
  Describe({"A tool"});
  kv::AddFileWithDescription(run_);
  EXPECT_EQ(Read("AREA/AREA.BBS"), EntryStart() + "A tool\r\n");
  EXPECT_TRUE(Exists("AREA/ALPHA.ZIP"));
  // Blank buffers keep this area from steering the next file.
  EXPECT_TRUE(kv::TIC.AREA.blank());
  EXPECT_TRUE(kv::TIC.PATH.blank());
}

TEST_F(PlacementTest, DestinationOnAnotherDriveGetsTheFile) {
  drives_->MakeDir('D', "AREA");
  PlaceByTicArea("D:\\AREA", "C:\\FILES\\FILES.BBS");
  Describe({"A tool"});
  kv::AddFileWithDescription(run_);
  EXPECT_EQ(Listing(), EntryStart() + "A tool\r\n");
  EXPECT_FALSE(Exists("UP/ALPHA.ZIP"));
  // The size is compared so that a copy cut short fails the test.
  EXPECT_EQ(drives_->ReadFile('D', "AREA/ALPHA.ZIP").size(), 4321u);
}

// The entry is taken back, so that the next run lists and moves the file, once.
TEST_F(PlacementTest, FailedMoveIsReportedAndTheFileStaysUnlisted) {
  PlaceByTicArea("C:\\GONE", "C:\\FILES\\FILES.BBS");
  terminal_->Key(rt::ui::kEnter);  // takes the report away
  Describe({"A tool"});
  kv::AddFileWithDescription(run_);
  EXPECT_TRUE(SawStepLine("ALPHA.ZIP not moved to C:\\GONE\\ALPHA.ZIP: Path Not Found"));
  EXPECT_EQ(Listing(), "");
  EXPECT_TRUE(Exists("UP/ALPHA.ZIP"));
  EXPECT_EQ(run_.failed_placements.count("ALPHA.ZIP"), 1u);
}

TEST_F(PlacementTest, ImageInformationFollowsTheDescriptionOfAGifBeforeThePassFive) {
  // The length 13 is given because the bytes contain NULs. Words are stored low byte first: 80 02
  // is 0x0280 = 640 and E0 01 is 0x01E0 = 480. The low three bits of F7 are 7, which gives 2^(7+1)
  // = 256 colours.
  MakeFile("UP/PIC.GIF", 13, {}, std::string("GIF89a\x80\x02\xe0\x01\xf7\x00\x00", 13));
  kv::WorkQueue.Free();
  kv::LoadFileList(kv::WorkQueue, "C:\\UP\\*.*");
  // Entry 1 is the ALPHA.ZIP made in SetUp.
  ASSERT_TRUE(kv::WorkQueue.Get(2));
  kv::CON.ADDIMAGEINFO = 1;
  UseFormat("L");
  Describe({"A picture"});
  kv::AddFileWithDescription(run_);
  EXPECT_EQ(Listing(), "PIC.GIF            13   2-03-01  A picture Image Info: GIF89a 640x480x 256 (0)\r\n");
}

TEST_F(PlacementTest, ListingHeldByAnotherProcessMakesTheEntryWaitUntilReleased) {
  // The hold ends by itself after 700 ms, so the placement has to keep trying at least that long
  // without a key.
  const pid_t child = HoldListingElsewhere(700);
  Describe({"Waited for"});
  kv::AddFileWithDescription(run_);  // a stop box would fail the test: the key script is empty
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(Listing(), EntryStart() + "Waited for\r\n");
  EXPECT_EQ(kv::WorkQueue.Count(), 0u);
}

TEST_F(PlacementTest, WaitForAHeldListingNamesItAndThatAKeySkips) {
  const pid_t child = HoldListingElsewhere(700);
  Describe({"Waited for"});
  kv::AddFileWithDescription(run_);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(SawStepLine("Waiting for C:\\FILES\\FILES.BBS, in use elsewhere - a key skips"));
  EXPECT_EQ(Listing(), EntryStart() + "Waited for\r\n");
}

TEST_F(PlacementTest, KeyPressEndsTheWaitForAHeldListingAndTheOpenIsReported) {
  const pid_t child = HoldListingElsewhere(5000);
  // One key for the wait and one for the report, in that order. The hold of 5000 ms is long enough
  // that the key, not the release, ends the wait.
  terminal_->Key(' ');             // ends the retries
  terminal_->Key(rt::ui::kEnter);  // continues after the report
  Describe({"Not waited for"});
  kv::AddFileWithDescription(run_);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(SawOnScreen("Opening C:\\FILES\\FILES.BBS"));
  EXPECT_EQ(terminal_->Pending(), 0u);
  EXPECT_EQ(Listing(), "");
  EXPECT_EQ(kv::WorkQueue.Count(), 0u);
  EXPECT_TRUE(Exists("UP/ALPHA.ZIP"));
}

// The file leaves the queue, so that no later pass lists it under another description.
TEST_F(PlacementTest, RenamedFileFailsUnderItsNewNameWhenItsEntryCannotBeWritten) {
  MakeFile("UP/A-B.ZIP", 4321);
  // SetUp loaded the queue before this file existed, so it is loaded again.
  kv::WorkQueue.Free();
  kv::LoadFileList(kv::WorkQueue, "C:\\UP\\*.*");
  ASSERT_TRUE(kv::WorkQueue.Get(1));
  ASSERT_EQ(kv::WorkQueue.buffer.EntryName.str(), "A-B.ZIP");
  kv::CON.RENAMEISO = 1;
  kv::CON.DEFAULTLISTING = "C:\\NODIR\\LOST.BBS";
  terminal_->Key(rt::ui::kEnter);  // continues after the report of the failed open
  Describe({"Renamed, not listed"});
  kv::AddFileWithDescription(run_);
  EXPECT_TRUE(Exists("UP/A_B.ZIP"));
  // The one entry left is ALPHA.ZIP.
  EXPECT_EQ(kv::WorkQueue.Count(), 1u);
  EXPECT_FALSE(kv::FindWorkEntry("A_B.ZIP"));
  EXPECT_FALSE(kv::FindWorkEntry("A-B.ZIP"));
  // The rename has already happened on disk, so the failure is kept under the name the file now
  // has.
  EXPECT_EQ(run_.failed_placements.count("A_B.ZIP"), 1u);
}

TEST_F(PlacementTest, UnattendedRunGivesUpOnAHeldListingAfterItsLimit) {
  rt::ui::StartUnattended();
  const pid_t child = HoldListingElsewhere(5000);
  // 300 ms against a hold of 5000 ms: the call has to return by its own limit, as the script holds
  // no key to end the wait.
  EXPECT_FALSE(kv::OpenListing(run_, "C:\\FILES\\FILES.BBS", std::chrono::milliseconds(300)));
  EXPECT_EQ(rt::ErrorCode(), rt::err::kAccessDenied);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
}

}  // namespace
}  // namespace kvtest
