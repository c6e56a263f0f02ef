// Whole processing runs over small directories, comparing the listings byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/processing_run.h"
#include "runtime/ui/input.h"
#include "runtime/ui/keys.h"
#include "runtime/ui/screen.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/archive_maker.h"

namespace kvtest {
namespace {

// The only blank stands after 45 characters, so that is the one place where the tag line can be
// broken between words.
constexpr const char* kTag = "KESTROVA_TEST_BOARD_UPLOADS_ARE_CHECKED_DAILY BY_THE_SYSOP";
const FileTime kAlphaTime{1995, 1, 5, 13, 7};
const FileTime kBetaTime{2003, 11, 30, 8, 0};

// The 13 bytes of a GIF header and logical screen descriptor.
std::string GifHeader(const char* signature, int width, int height, int packed, int background) {
  // Width and height go low byte first: 320 = 0x0140 becomes 40 01. Six signature bytes and these
  // seven make 13; the last one is the pixel aspect ratio, left at 0.
  std::string bytes(signature);
  for (int value : {width & 0xFF, width >> 8, height & 0xFF, height >> 8, packed, background, 0}) {
    bytes.push_back(static_cast<char>(value));
  }
  return bytes;
}

class ProcessingRunTest : public EngineTest {
 protected:
  void MakeAlpha(std::string_view dir = "UP") const { MakeFile(std::string(dir) + "/ALPHA.ZIP", 4321, kAlphaTime); }
  void MakeAlphaAndBeta() const {
    MakeAlpha();
    MakeFile("UP/BETA.TXT", 17, kBetaTime);
  }
  void Batch() const { UseSettings({"/BATCH"}); }
  std::string Listing() const { return Read("FILES/FILES.BBS"); }
};

struct LayoutCase {
  const char* format;
  const char* golden;
};

TEST_F(ProcessingRunTest, ListsInEveryLayoutAndMovesTheFiles) {
  // Any byte but "S" and "L", a small letter too, lists in the PCBoard layout.
  for (const LayoutCase& c : {LayoutCase{"P", "pcboard.bbs"}, LayoutCase{"S", "single.bbs"}, LayoutCase{"L", "longline.bbs"},
                              LayoutCase{"X", "pcboard.bbs"}, LayoutCase{"l", "pcboard.bbs"}}) {
    SCOPED_TRACE(c.format);
    drives_->WriteFile('C', "FILES/FILES.BBS", "");
    MakeAlphaAndBeta();
    kv::CON.FORMAT = c.format;
    kv::CON.ADDTAGLINE = kTag;
    kv::RunProcessing();
    EXPECT_EQ(Listing(), Golden(c.golden));
    EXPECT_TRUE(Exists("FILES/ALPHA.ZIP"));
    EXPECT_TRUE(Exists("FILES/BETA.TXT"));
    EXPECT_FALSE(Exists("UP/ALPHA.ZIP"));
    // The moved files are taken away, or the next round would find its targets already there.
    std::remove(drives_->Host('C', "FILES/ALPHA.ZIP").c_str());
    std::remove(drives_->Host('C', "FILES/BETA.TXT").c_str());
  }
}

// The archiver steps blank the debug line, which lies outside the Processing window: the screen
// beneath the run gets back what it showed there.
TEST_F(ProcessingRunTest, TheDebugLineShowsAgainWhatItShowedBeforeTheRun) {
  ASSERT_TRUE(MakeArchive(*drives_, 'C', "UP/ALPHA.ZIP", Packer::kZip, {{"FILE_ID.DIZ", DosText({"Alpha"})}}));
  kv::CON.CHECKDIZ = 1;
  // Row and column count from 1, while the row's text is indexed from 0, so column 73 is index 72.
  // The text is 7 characters long.
  rt::ui::WriteAt(25, 73, "F1 Help");
  kv::RunProcessing();
  EXPECT_EQ(rt::ui::TheScreen().RowText(25).substr(72, 7), "F1 Help");
}

TEST_F(ProcessingRunTest, TodaysDateNineDigitSizesAndTheLineLimit) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    const char* golden;
  };
  Batch();
  const std::vector<Case> cases = {
      {"date of today", [this] { MakeAlpha(); kv::CON.SETDATE = "T"; }, "setdate_today.bbs"},
      {"nine-digit size", [this] { MakeFile("UP/BIG.DAT", 123456789); }, "nine_digit_size.bbs"},
      {"line limit drops the tag line first",
       [this] { MakeAlpha(); kv::CON.MAXLINES = 1; kv::CON.ADDTAGLINE = kTag; }, "one_entry.bbs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drives_->WriteFile('C', "FILES/FILES.BBS", "");
    // The cases change the shared configuration and the loop does not put it back afterwards, so a
    // round first restores the values another case may have altered, and only then runs its setup.
    kv::CON.SETDATE = "F";
    kv::CON.MAXLINES = 10;
    kv::CON.ADDTAGLINE = "";
    std::remove(drives_->Host('C', "FILES/ALPHA.ZIP").c_str());
    c.setup();
    kv::RunProcessing();
    EXPECT_EQ(Listing(), Golden(c.golden));
  }
}

struct BasedOnCase {
  const char* based_on;
  bool by_keyword;
};

TEST_F(ProcessingRunTest, SortBasedOnChoosesDefaultsOrTheKeywordTable) {
  drives_->MakeDir('C', "KEYED");
  // Nothing describes the file, so it reaches the not-found pass, and this row applies when the
  // keyword table is consulted.
  AddKeyword(1, "NOT FOUND", "C:\\KEYED", "C:\\KEYED\\KEYED.BBS");
  // D and A look in the keyword table. N does not, and T ends at the defaults too, as no TIC data
  // goes with this file.
  for (const BasedOnCase& c : {BasedOnCase{"N", false}, BasedOnCase{"D", true}, BasedOnCase{"A", true},
                               BasedOnCase{"T", false}}) {
    SCOPED_TRACE(c.based_on);
    for (const char* listing : {"FILES/FILES.BBS", "KEYED/KEYED.BBS"}) drives_->WriteFile('C', listing, "");
    MakeAlpha();
    kv::CON.BASEDON = c.based_on;
    kv::RunProcessing();
    EXPECT_EQ(Read(c.by_keyword ? "KEYED/KEYED.BBS" : "FILES/FILES.BBS"), Golden("one_entry.bbs"));
    // The other listing has to stay empty, which rules out an entry written to both.
    EXPECT_EQ(Read(c.by_keyword ? "FILES/FILES.BBS" : "KEYED/KEYED.BBS"), "");
    const char* moved_to = c.by_keyword ? "KEYED/ALPHA.ZIP" : "FILES/ALPHA.ZIP";
    EXPECT_TRUE(Exists(moved_to));
    std::remove(drives_->Host('C', moved_to).c_str());
  }
}

TEST_F(ProcessingRunTest, DestinationEqualToTheProcessingDirectoryMovesNothingSilently) {
  MakeAlpha();
  // With an empty path the file stays where it is, so there is no move to report and no key to
  // wait for.
  kv::CON.DEFAULTPATH = "";
  kv::RunProcessing();
  EXPECT_EQ(Listing(), Golden("one_entry.bbs"));
  EXPECT_TRUE(Exists("UP/ALPHA.ZIP"));
  EXPECT_TRUE(terminal_->waits.empty());
}

TEST_F(ProcessingRunTest, DestinationInAnotherLetterCaseReportsAlreadyExists) {
  // Attended goes first, because Batch sets an option that the loop does not take back.
  for (bool batch : {false, true}) {
    SCOPED_TRACE(batch ? "/BATCH" : "attended");
    drives_->WriteFile('C', "FILES/FILES.BBS", "");
    MakeAlpha();
    if (batch) Batch();
    // For DOS this is the processing directory C:\UP, yet it is not taken as equal. The move is
    // tried, finds the file itself standing at the target and is reported, and the file has to
    // survive that.
    kv::CON.DEFAULTPATH = "C:\\up";
    terminal_->waits.clear();
    if (!batch) terminal_->Key(rt::ui::kEnter);
    kv::RunProcessing();
    EXPECT_EQ(Listing(), Golden("one_entry.bbs"));
    EXPECT_TRUE(Exists("UP/ALPHA.ZIP"));
    EXPECT_TRUE(SawStepLine("C:\\up\\ALPHA.ZIP already exists."));
    // The report waits for one key when attended and for none in a batch run. The file is listed
    // either way.
    EXPECT_EQ(terminal_->waits.size(), batch ? 0u : 1u);
    if (!batch) {
      EXPECT_TRUE(SawOnScreen("File not moved."));
    }
  }
}

TEST_F(ProcessingRunTest, MoveDescriptionsOnlyOrFilesOnly) {
  for (const char* move : {"D", "F"}) {
    SCOPED_TRACE(move);
    drives_->WriteFile('C', "FILES/FILES.BBS", "");
    MakeAlpha();
    kv::CON.MOVE = move;
    kv::RunProcessing();
    // Both settings write the same entry; they differ in whether the file moves.
    EXPECT_EQ(Listing(), Golden("one_entry.bbs"));
    EXPECT_EQ(Exists("FILES/ALPHA.ZIP"), move[0] == 'F');
    EXPECT_EQ(Exists("UP/ALPHA.ZIP"), move[0] == 'D');
    std::remove(drives_->Host('C', "UP/ALPHA.ZIP").c_str());
  }
}

TEST_F(ProcessingRunTest, GifInformationInBothFormsForEveryColourTableCase) {
  for (int simple : {0, 1}) {
    SCOPED_TRACE(simple ? "simple" : "normal");
    drives_->WriteFile('C', "FILES/FILES.BBS", "");
    // The top bit of the packed byte says that a colour table follows, and the low three bits give
    // its size as 2^(n+1): 0x80 gives 2 colours, 0xF7 gives 256, and 0x88 gives 2 again, with the
    // sort bit set.
    MakeFile("UP/A.GIF", 13, {}, GifHeader("GIF87a", 320, 200, 0x80, 0));
    MakeFile("UP/B.GIF", 13, {}, GifHeader("GIF89a", 640, 480, 0xF7, 5));
    MakeFile("UP/C.GIF", 13, {}, GifHeader("GIF87a", 320, 200, 0x88, 1));
    MakeFile("UP/SHORT.GIF", 5, {}, "GIF89");
    // INCLNOTFOUND is off, so that the image information is the only ground for listing a file
    // here.
    kv::CON.INCLNOTFOUND = 0;
    kv::CON.USEGIFNOTFOUND = 1;
    kv::CON.ADDIMAGEINFO = 1;  // adds nothing more in the not-found pass
    kv::CON.DEFAULTPATH = "";
    kv::CON.GIFSIMPLE = static_cast<kv::Byte>(simple);
    kv::RunProcessing();
    EXPECT_EQ(Listing(), Golden(simple ? "gif_simple.bbs" : "gif_normal.bbs"));
    EXPECT_TRUE(Exists("UP/SHORT.GIF")) << "a GIF whose header cannot be read stays";
  }
}

struct NotFoundCase {
  int include, remove;
  bool listed, kept_in_up, moved;
};

TEST_F(ProcessingRunTest, NotFoundMarkingDeletingAndBoth) {
  // Including wins over deleting: with both set, the file is listed and moved just as with include
  // alone. With deleting alone it ends in neither directory and in no listing.
  for (const NotFoundCase& c : {NotFoundCase{1, 0, true, false, true}, NotFoundCase{0, 1, false, false, false},
                                NotFoundCase{1, 1, true, false, true}}) {
    SCOPED_TRACE(std::to_string(c.include) + std::to_string(c.remove));
    drives_->WriteFile('C', "FILES/FILES.BBS", "");
    MakeAlpha();
    MakeFile("UP/EMPTY.TXT", 0);
    kv::CON.INCLNOTFOUND = static_cast<kv::Byte>(c.include);
    kv::CON.DELETENOTFOUND = static_cast<kv::Byte>(c.remove);
    kv::RunProcessing();
    EXPECT_EQ(Listing(), c.listed ? Golden("one_entry.bbs") : "");
    EXPECT_EQ(Exists("UP/ALPHA.ZIP"), c.kept_in_up);
    EXPECT_EQ(Exists("FILES/ALPHA.ZIP"), c.moved);
    EXPECT_TRUE(Exists("UP/EMPTY.TXT")) << "a file of 0 bytes is never touched";
    std::remove(drives_->Host('C', "FILES/ALPHA.ZIP").c_str());
  }
}

TEST_F(ProcessingRunTest, RelistsANotFoundEntryOnlyWhenRecheckIsSet) {
  Batch();
  MakeAlpha();
  kv::RunProcessing();
  const std::string first = Listing();
  // 0 has to come before 1, since the listing is carried over: the first round must leave the
  // single entry alone, and the second adds an equal one behind it.
  for (int recheck : {0, 1}) {
    SCOPED_TRACE(recheck);
    MakeAlpha();
    std::remove(drives_->Host('C', "FILES/ALPHA.ZIP").c_str());
    kv::CON.RECHECKNOTFOUND = static_cast<kv::Byte>(recheck);
    kv::RunProcessing();
    EXPECT_EQ(Listing(), recheck ? first + first : first);
  }
}

TEST_F(ProcessingRunTest, PassOfEachSlotFollowsTheOrderSetting) {
  struct Case {
    const char* order;
    std::vector<int> passes;
  };
  // A blank keeps the slot's own number, digits from 1 to 5 are taken as they stand, and the other
  // characters tried here give 0, an invalid pass. Slot 5 is pass 5 whatever the setting. So 1050
  // gives 1, 0, 5, 0, 5, and repeats as in 1111 are allowed.
  for (const Case& c : {Case{"    ", {1, 2, 3, 4, 5}}, Case{"4321", {4, 3, 2, 1, 5}}, Case{"21  ", {2, 1, 3, 4, 5}},
                        Case{"1050", {1, 0, 5, 0, 5}}, Case{"X234", {0, 2, 3, 4, 5}}, Case{"1111", {1, 1, 1, 1, 5}},
                        Case{"6789", {0, 0, 0, 0, 5}}}) {
    SCOPED_TRACE(c.order);
    std::vector<int> passes;
    for (int slot = 1; slot <= 5; ++slot) passes.push_back(kv::PassOfSlot(slot, rt::FString<4>(c.order)));
    EXPECT_EQ(passes, c.passes);
  }
}

TEST_F(ProcessingRunTest, DebugStopsShowEachSlotsPassAndTheRunEndsWhenTheQueueIsEmpty) {
  struct Case {
    const char* order;
    std::vector<std::string> stops;
  };
  const std::string invalid = "Invalid Operation - Press space";
  auto about = [](const char* pass) { return "About to check \"" + std::string(pass) + "\" - Press space"; };
  const std::vector<Case> cases = {
      {"4321", {about("DOC Files"), about("Listings"), about("DIZ Files"), about("TIC Files"), about("Not Found")}},
      {"1050", {about("TIC Files"), invalid, about("Not Found")}},
      {"X234", {invalid, about("DIZ Files"), about("Listings"), about("DOC Files"), about("Not Found")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    drives_->WriteFile('C', "FILES/FILES.BBS", "");
    MakeAlpha();
    kv::DebugLevel = 1;
    kv::CON.ORDER = c.order;
    terminal_->debug_at_waits.clear();
    // Five keys are offered, one for each slot. With 1050 the third slot runs the not-found pass
    // and empties the queue, so slots 4 and 5 bring no stop and 5 - 3 = 2 keys are left.
    for (int i = 0; i < 5; ++i) terminal_->Key(' ');
    kv::RunProcessing();
    EXPECT_EQ(terminal_->debug_at_waits, c.stops);
    // Leftover keys are drained next, so that they cannot answer a stop of the following case.
    EXPECT_EQ(terminal_->Pending(), 5 - c.stops.size());
    while (terminal_->Pending() > 0) terminal_->PollEvent();
    EXPECT_EQ(Listing(), Golden("one_entry.bbs"));
    std::remove(drives_->Host('C', "FILES/ALPHA.ZIP").c_str());
  }
}

TEST_F(ProcessingRunTest, OrderDecidesWhichPassesDescribeTheFile) {
  struct Case {
    const char* order;
    const char* golden;
  };
  drives_->WriteFile('C', "LISTS/A.LST", "ALPHA.ZIP        4321   1-05-95  Alpha from a text listing\r\n");
  kv::CON.TEXTFILES = "C:\\LISTS\\*.LST";
  kv::CON.CHECKTEXT = 1;
  // 1050 never runs the text pass: its slot 3 runs the not-found pass instead.
  for (const Case& c : {Case{"4321", "text_listed.bbs"}, Case{"1050", "one_entry.bbs"}, Case{"X234", "text_listed.bbs"}}) {
    SCOPED_TRACE(c.order);
    drives_->WriteFile('C', "FILES/FILES.BBS", "");
    MakeAlpha();
    kv::CON.ORDER = c.order;
    kv::RunProcessing();
    EXPECT_EQ(Listing(), Golden(c.golden));
    EXPECT_TRUE(Exists("FILES/ALPHA.ZIP"));
    std::remove(drives_->Host('C', "FILES/ALPHA.ZIP").c_str());
  }
}

TEST_F(ProcessingRunTest, NoFilesFoundIsShownUnlessBatch) {
  // These two names are passed over when the directory is loaded, so it counts as empty though it
  // holds files.
  MakeFile("UP/FILES.BBS", 10);
  MakeFile("UP/FILE_ID.DIZ", 10);
  terminal_->Key(rt::ui::kEnter);
  kv::RunProcessing();
  EXPECT_TRUE(SawOnScreen("No files found in C:\\UP"));
  EXPECT_EQ(terminal_->Pending(), 0u);
  Batch();
  terminal_->waits.clear();
  kv::RunProcessing();  // a wait for a key here would fail the test: the script is empty
  EXPECT_TRUE(terminal_->waits.empty());
  EXPECT_EQ(rt::Dos().CurrentDirectory(), "C:\\");
}

TEST_F(ProcessingRunTest, IsoRenameListsAndMovesUnderTheNewNameButNeverReplaces) {
  kv::CON.RENAMEISO = 1;
  MakeFile("UP/A-B.ZIP", 4321, kAlphaTime);
  kv::RunProcessing();
  EXPECT_EQ(Listing(), Golden("iso_renamed.bbs"));
  EXPECT_TRUE(Exists("FILES/A_B.ZIP"));
  std::remove(drives_->Host('C', "FILES/A_B.ZIP").c_str());

  drives_->WriteFile('C', "FILES/FILES.BBS", "");
  // A#B.ZIP would become A_B.ZIP, which exists, so the rename is refused and both files are moved
  // under the names they have.
  MakeFile("UP/A#B.ZIP", 4321, kAlphaTime);
  MakeFile("UP/A_B.ZIP", 4321, kAlphaTime);
  kv::RunProcessing();
  EXPECT_EQ(Listing(), Golden("iso_refused.bbs"));
  EXPECT_TRUE(Exists("FILES/A#B.ZIP"));
  EXPECT_TRUE(Exists("FILES/A_B.ZIP"));
}

// The mends: the run acts only on the directory it listed and never loses a file it could not list.
class ProcessingRunSafetyTest : public ProcessingRunTest {};

TEST_F(ProcessingRunSafetyTest, DefaultListingAndTemporaryFilesInTheDirectoryAreLeftAlone) {
  kv::CON.DEFAULTLISTING = "C:\\UP\\UPLOADS.LST";
  kv::CON.DEFAULTPATH = "";
  // Small letters here and capitals on disk: the name has to match whatever its case.
  kv::CON.DIZTOADD = "descript.txt";
  // Deletion is on and the listing lies among the files to process, so a file queued by mistake
  // would show up as an extra entry or be gone.
  kv::CON.DELETENOTFOUND = 1;
  const std::string old_entry = "OLD.ZIP           100   1-05-95  An entry of an earlier run\r\n";
  drives_->WriteFile('C', "UP/UPLOADS.LST", old_entry);
  for (const char* own : {"UP/KVTEMP.BAT", "UP/DESCRIPT.TXT", "UP/FILE_ID.DIZ", "UP/FILES.BBS"}) MakeFile(own, 5);
  MakeAlpha();
  kv::RunProcessing();
  EXPECT_EQ(Read("UP/UPLOADS.LST"), old_entry + Golden("one_entry.bbs"));
  for (const char* own : {"UP/KVTEMP.BAT", "UP/DESCRIPT.TXT", "UP/FILE_ID.DIZ", "UP/FILES.BBS"}) {
    EXPECT_TRUE(Exists(own)) << own;
  }
}

TEST_F(ProcessingRunSafetyTest, ADirectoryThatCannotBeEnteredActsOnNoFile) {
  Batch();
  // A run that went on after the failed change of directory could list or delete this one.
  MakeAlpha(".");  // a file in the directory that stays current
  kv::CON.PROCESSDIR = "C:\\MISSING";
  kv::CON.DELETENOTFOUND = 1;
  for (int i = 0; i < 3; ++i) terminal_->Key(rt::ui::kEnter);
  kv::RunProcessing();
  EXPECT_TRUE(Exists("ALPHA.ZIP"));
  EXPECT_FALSE(Exists("FILES/FILES.BBS"));
  EXPECT_TRUE(SawOnScreen("Setting path C:\\MISSING"));
}

TEST_F(ProcessingRunSafetyTest, BlankDirectoryIsRefusedAndARelativeOneMadeFull) {
  Batch();
  MakeAlpha(".");
  // Taken as the current directory, a blank setting would make the run act on the root and its
  // ALPHA.ZIP.
  kv::CON.PROCESSDIR = "";
  kv::CON.DELETENOTFOUND = 1;
  kv::RunProcessing();
  EXPECT_TRUE(Exists("ALPHA.ZIP"));

  kv::CON.PROCESSDIR = "UP";
  kv::CON.DELETENOTFOUND = 0;
  MakeFile("UP/BETA.TXT", 17, kBetaTime);
  kv::RunProcessing();
  EXPECT_TRUE(Exists("ALPHA.ZIP"));
  EXPECT_TRUE(Exists("FILES/BETA.TXT"));
  EXPECT_EQ(rt::Dos().CurrentDirectory(), "C:\\");
}

TEST_F(ProcessingRunSafetyTest, BlankDirectoryTellsTheOperatorNoFilesWereFound) {
  MakeAlpha(".");
  kv::CON.PROCESSDIR = "";
  kv::CON.DELETENOTFOUND = 1;
  // Without /BATCH the message waits for a key; the check of Pending shows that this one was used.
  terminal_->Key(rt::ui::kEnter);
  kv::RunProcessing();
  EXPECT_TRUE(SawOnScreen("No files found in"));
  EXPECT_EQ(terminal_->Pending(), 0u);
  EXPECT_TRUE(Exists("ALPHA.ZIP"));
  EXPECT_FALSE(Exists("FILES/FILES.BBS"));
}

TEST_F(ProcessingRunSafetyTest, MenuRunNamesTheFilesDosCannotShowOnTheStepLine) {
  MakeAlpha();
  // Two host files may differ in letter case alone, but DOS sees one name. The capital form is the
  // one processed, and the other is named on the step line together with the long name.
  drives_->WriteFile('C', "UP/alpha.zip", "the same DOS name");
  drives_->WriteFile('C', "UP/My Holiday Photos.zip", "a long name");
  kv::RunProcessing();
  EXPECT_TRUE(SawStepLine("Name DOS cannot show, not processed: My Holiday Photos.zip, alpha.zip"));
  EXPECT_TRUE(Exists("UP/My Holiday Photos.zip"));
  EXPECT_TRUE(Exists("FILES/ALPHA.ZIP"));
}

TEST_F(ProcessingRunSafetyTest, MoveTargetTooLongIsReportedAndTheFileStays) {
  Batch();
  // 125 characters: with "\ALPHA.ZIP" the target no longer fits, and cut it would name ...\ALPHA.
  std::string dirs = "FILES";
  // C:\FILES is 8 characters and thirteen levels add 9 each: 8 + 117 = 125.
  for (int i = 0; i < 13; ++i) dirs += "/AAAAAAAA";
  drives_->MakeDir('C', dirs);
  std::string dos_dirs = "C:\\" + dirs;
  std::replace(dos_dirs.begin(), dos_dirs.end(), '/', '\\');
  kv::CON.DEFAULTPATH = dos_dirs;
  MakeAlpha();
  // The entry is withheld along with the move, and the outcome tells the caller that a file was
  // left unlisted.
  EXPECT_EQ(kv::RunProcessing(), kv::RunOutcome::kFilesNotListed);
  EXPECT_EQ(Listing(), "");
  EXPECT_TRUE(SawStepLine("Move target too long, file not moved: C:\\FILES\\AAAAAAAA"));
  EXPECT_TRUE(Exists("UP/ALPHA.ZIP"));
  EXPECT_FALSE(Exists(dirs + "/ALPHA"));
  EXPECT_FALSE(Exists(dirs + "/ALPHA.ZIP"));
}

TEST_F(ProcessingRunSafetyTest, DirectoryTooLongForTheLoadPatternActsOnNoFile) {
  Batch();
  // C:\UP and seven levels: 72 characters with "\*.*"; cut to 63 the pattern would name the
  // file AAA one level up.
  std::string dirs = "UP";
  for (int i = 0; i < 6; ++i) dirs += "/AAAAAAAA";
  // C:\UP with six levels is 5 + 54 = 59 characters, so "\AAA" ends at exactly 63. This file is
  // what the cut pattern would find.
  MakeFile(dirs + "/AAA", 10);
  dirs += "/AAAAAAAA";
  MakeFile(dirs + "/ALPHA.ZIP", 4321, kAlphaTime);
  std::string dos_dirs = "C:\\" + dirs;
  std::replace(dos_dirs.begin(), dos_dirs.end(), '/', '\\');
  kv::CON.PROCESSDIR = dos_dirs;
  kv::CON.DELETENOTFOUND = 1;
  kv::RunProcessing();
  EXPECT_TRUE(terminal_->waits.empty());
  EXPECT_EQ(Listing(), "");
  EXPECT_TRUE(Exists(dirs + "/ALPHA.ZIP"));
}

TEST_F(ProcessingRunSafetyTest, FileWhoseEntryCouldNotBeWrittenIsNeverDeleted) {
  Batch();
  // D sends the file to the keyword table, whose listing lies in a directory that does not exist.
  // The failed open has to hold back both the move and the deletion, as the file has no entry
  // anywhere.
  kv::CON.BASEDON = "D";
  kv::CON.DELETENOTFOUND = 1;
  AddKeyword(1, "NOT FOUND", "C:\\FILES", "C:\\NODIR\\LOST.BBS");
  MakeAlpha();
  kv::RunProcessing();
  EXPECT_TRUE(Exists("UP/ALPHA.ZIP"));
  EXPECT_FALSE(Exists("FILES/ALPHA.ZIP"));
  EXPECT_TRUE(SawStepLine("ALPHA.ZIP not listed: Opening C:\\NODIR\\LOST.BBS"));
}

TEST_F(ProcessingRunSafetyTest, ListingNameTooLongIsReportedAndSkipped) {
  Batch();
  kv::CON.BASEDON = "D";
  kv::CON.DELETENOTFOUND = 1;
  // This makes 9 + 60 = 69 characters. Cut to 64, the name would keep 55 of the L's, and the last
  // check makes sure that no such listing was created.
  const std::string long_listing = "C:\\FILES\\" + std::string(60, 'L');
  AddKeyword(1, "NOT FOUND", "C:\\FILES", long_listing);
  MakeAlpha();
  kv::RunProcessing();
  EXPECT_TRUE(SawStepLine("Listing name too long, file not listed: C:\\FILES\\LLL"));
  EXPECT_TRUE(Exists("UP/ALPHA.ZIP"));
  EXPECT_FALSE(Exists("FILES/" + std::string(55, 'L')));
}

}  // namespace
}  // namespace kvtest
