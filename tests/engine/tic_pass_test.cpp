// The TIC pass: reading .TIC files, area lookup and adding, passwords, forwarding, FILE_ID.DIZ, placement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/directory_load.h"
#include "engine/passes.h"
#include "engine/processing_run.h"
#include "engine/tic_reader.h"
#include "runtime/ui/keys.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/host_command.h"

namespace kvtest {
namespace {

// ---- The reader on its own -------------------------------------------------------------------

kv::TicContents ReadLines(const std::vector<std::string>& lines) {
  // A fresh reader for each call, so nothing carries over between cases. Once Take returns false
  // the remaining lines are never offered, and Contents gives what was gathered up to there.
  kv::TicReader reader;
  for (const std::string& line : lines) {
    if (!reader.Take(rt::FString<255>(line))) break;
  }
  return reader.Contents();
}

// Each flag says whether the line itself was seen, apart from the text found on it. A bare "File"
// line gives file_line true with a blank file_name, which is not the same as having no File line.
struct ReaderCase {
  const char* what;
  std::vector<std::string> lines;
  bool area_line;
  const char* area;
  bool file_line;
  const char* file_name;
  bool desc_line;
  const char* description;
  bool password_line;
  const char* password;
};

// Fields are cut by column, so extra blanks after a keyword use up room. In "Pw   aBcDeFgHiJkLmN"
// the twelve password columns are 4 to 15: two blanks and ten letters, giving "ABCDEFGHIJ". In
// "File    verylongname.zip" the name starts in column 9 and ends at column 18, giving
// "VERYLONGNA". A tag starting in column 26 is out of reach, so the Area line counts but its tag
// is blank.
TEST(TicReaderTest, KeywordsColumnsAndOrder) {
  const ReaderCase cases[] = {
      {"plain TIC", {"Area UTILS", "Origin 1:2/3", "File tools.zip", "Desc A set of tools", "Pw secret"},
       true, "UTILS", true, "TOOLS.ZIP", true, "A set of tools", true, "SECRET"},
      {"keyword in capitals", {"AREA UTILS", "File TOOLS.ZIP", "Desc x"}, false, "", false, "", false, "", false, ""},
      {"Area not on the first line", {"; hello", "Area UTILS", "File A.ZIP", "Desc x"},
       false, "", false, "", false, "", false, ""},
      {"two blanks after Area", {"Area  UTILS", "File A.ZIP"}, true, "UTILS", true, "A.ZIP", false, "", false, ""},
      {"15-character tag", {"Area ABCDEFGHIJKLMNO", "File A.ZIP"}, true, "ABCDEFGHIJKL", true, "A.ZIP", false, "", false, ""},
      {"tag beyond column 25", {"Area                     TAG"}, true, "", false, "", false, "", false, ""},
      {"Desc before File", {"Area U", "Desc early", "File A.ZIP"}, true, "U", true, "A.ZIP", false, "", false, ""},
      {"first File and first Desc after it win",
       {"Area U", "File A.ZIP", "File B.ZIP", "Desc one", "Desc two"}, true, "U", true, "A.ZIP", true, "one", false, ""},
      {"bare keywords count with blank values", {"Area U", "File", "Desc", "Pw"}, true, "U", true, "", true, "", true, ""},
      {"keyword without its blank is another word", {"Area U", "Filename A.ZIP", "Description x", "Pwd x"},
       true, "U", false, "", false, "", false, ""},
      {"file name cut at column 18", {"Area U", "File    verylongname.zip"}, true, "U", true, "VERYLONGNA", false, "", false, ""},
      {"password before Desc, cut to 12 and upper-cased", {"Area U", "Pw   aBcDeFgHiJkLmN", "File A.ZIP", "Desc d"},
       true, "U", true, "A.ZIP", true, "d", true, "ABCDEFGHIJ"},
      {"first password line wins", {"Area U", "Pw one", "Pw two"}, true, "U", false, "", false, "", true, "ONE"},
  };
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.what);
    const kv::TicContents tic = ReadLines(c.lines);
    EXPECT_EQ(tic.area_line, c.area_line);
    EXPECT_EQ(tic.area.str(), c.area);
    EXPECT_EQ(tic.file_line, c.file_line);
    EXPECT_EQ(tic.file_name.str(), c.file_name);
    EXPECT_EQ(tic.desc_line, c.desc_line);
    EXPECT_EQ(tic.description, c.description);
    EXPECT_EQ(tic.password_line, c.password_line);
    EXPECT_EQ(tic.password.str(), c.password);
  }
}

// "Desc " takes the first five columns of a 305-column line. Of the 255 columns that are kept, 250
// are left for the text, so 50 of the 300 letters are lost without an error.
TEST(TicReaderTest, DescriptionHoldsColumnsSixTo255) {
  const std::string text(300, 'd');
  const kv::TicContents tic = ReadLines({"Area U", "File A.ZIP", "Desc " + text});
  EXPECT_EQ(tic.description, std::string(250, 'd'));
}

// ---- The pass over a processing directory ----------------------------------------------------

const FileTime kAlphaTime{1995, 1, 5, 13, 7};
// The start of a listing line up to the two blanks before the description. It has to agree with
// the size 4321 and with kAlphaTime, which SetUp gives to UP/ALPHA.ZIP; change them together.
constexpr const char* kAlphaEntry = "ALPHA.ZIP        4321   1-05-95  ";
// A TIC that passes the reader: Area on the first line and File before Desc. Its password is in
// small letters, while the areas that check it store "SECRET", so a match also depends on letter
// case being ignored.
constexpr const char* kGoodTic = "Area UTILS\r\nFile ALPHA.ZIP\r\nDesc A useful tool\r\nPw secret\r\n";

// The tests share the global settings, the TIC record, the area file and WorkQueue with the code
// they run. The usual order is AddArea, then WriteTic, then RunPass; RunPass loads the queue from
// the directory, so a file written after it is not seen by that pass.
class TicPassTest : public EngineTest {
 protected:
  // The values set here go over those of the base set-up, so that has to run first. INCLNOTFOUND
  // is 0 for each test but the one that runs the whole processing and wants its not-found pass.
  void SetUp() override {
    EngineTest::SetUp();
    for (const char* dir : {"AREA", "FWD", "FAILED", "BIN"}) drives_->MakeDir('C', dir);
    kv::CON.CHECKTIC = 1;
    kv::CON.BASEDON = "T";
    kv::CON.INCLNOTFOUND = 0;
    MakeFile("UP/ALPHA.ZIP", 4321, kAlphaTime);
  }

  // Records are added through the global kv::TIC. It is cleared first so that no field of an
  // earlier area is stored with this one, and cleared again afterwards so that the pass does not
  // start with this area already in the record.
  static void AddArea(std::string_view tag, std::string_view password = "", bool forward = false,
                      std::string_view forward_path = "") {
    kv::TIC = kv::TicRecord{};
    kv::TIC.AREA = tag;
    kv::TIC.PATH = "C:\\AREA";
    kv::TIC.LISTING = "C:\\AREA\\AREA.BBS";
    kv::TIC.PASSWORD = password;
    kv::TIC.FORWARD = forward ? 1 : 0;
    kv::TIC.FORWARDPATH = forward_path;
    ASSERT_TRUE(kv::TicFile.Add()) << rt::ErrorText();
    kv::TIC = kv::TicRecord{};
  }

  // The stored area of that tag (looked up letter case aside), or nothing.
  static std::optional<kv::TicRecord> StoredArea(std::string_view tag) {
    // The lookup takes its key from kv::TIC and reads the record it finds into the same place. The
    // old contents are put back, so a test can call this and still check afterwards that the pass
    // itself left kv::TIC blank.
    const kv::TicRecord saved = kv::TIC;
    kv::TIC = kv::TicRecord{};
    kv::TIC.AREA = tag;
    std::optional<kv::TicRecord> found;
    if (kv::TicFile.GetByKey(kv::keys::kTicArea)) found = kv::TIC;
    kv::TIC = saved;
    return found;
  }

  // Starts from the beginning again after each deletion, so the loop does not depend on where a
  // deletion leaves the file position. It ends when there is no first record to read.
  static void ForgetAreas() {
    while (kv::TicFile.SetToStart() && kv::TicFile.Next()) ASSERT_TRUE(kv::TicFile.Delete());
  }

  void WriteTic(std::string_view name, std::string_view text) const {
    drives_->WriteFile('C', "UP/" + std::string(name), text);
  }

  // Pass 1 alone, as the run calls it: the processing directory current and WorkQueue loaded.
  void RunPass() {
    // The queue is emptied before loading, since several tests run the pass more than once and
    // would otherwise see entries of the run before. The mask takes every file, so the TICs are
    // queued together with the files they describe.
    ASSERT_TRUE(rt::Dos().SetPath("C:\\UP"));
    kv::WorkQueue.Free();
    kv::LoadFileList(kv::WorkQueue, "C:\\UP\\*.*");
    kv::ProcessTicFiles(run_);
  }

  // After a pass this shows what later passes would still get to work on, which can differ from
  // what still lies in C:\UP.
  static std::vector<std::string> QueueNames() {
    std::vector<std::string> names;
    for (const kv::WorkEntry& entry : kv::WorkQueue.Entries()) names.push_back(entry.EntryName.str());
    return names;
  }

  // A listing that was never written and one that is empty both read as "", so a test that expects
  // no entry need not care which it is.
  std::string AreaListing() const { return Exists("AREA/AREA.BBS") ? Read("AREA/AREA.BBS") : ""; }
};

// The TIC gives area, file name and password in small letters while the stored area has capitals,
// so all three have to match letter case aside. The TIC disappears only because REMOVETIC is on;
// the password cases leave it unset and find the TIC still there.
TEST_F(TicPassTest, AcceptedTicPlacesItsFileInTheAreaAndLeavesNoArea) {
  AddArea("UTILS", "SECRET");
  kv::CON.CHECKTICPASSWORD = 1;
  kv::CON.REMOVETIC = 1;
  WriteTic("ALPHA.TIC", "Area utils\r\nFile alpha.zip\r\nDesc A useful tool\r\nPw secret\r\n");
  RunPass();
  EXPECT_EQ(AreaListing(), std::string(kAlphaEntry) + "A useful tool\r\n");
  EXPECT_TRUE(Exists("AREA/ALPHA.ZIP"));
  EXPECT_FALSE(Exists("UP/ALPHA.ZIP"));
  EXPECT_FALSE(Exists("UP/ALPHA.TIC")) << "removed once used";
  EXPECT_TRUE(kv::WorkQueue.Entries().empty());
  EXPECT_TRUE(kv::TIC.AREA.blank());
  EXPECT_TRUE(kv::TIC.PATH.blank());
  EXPECT_TRUE(SawStepLine("Reading ALPHA.TIC"));
}

// A bare "Desc" line counts as a description, unlike a missing one, which leaves the file alone.
// The listing line then ends right after the date, without the two blanks of kAlphaEntry.
TEST_F(TicPassTest, BlankDescriptionStillPlacesTheFile) {
  AddArea("UTILS");
  WriteTic("ALPHA.TIC", "Area UTILS\r\nFile ALPHA.ZIP\r\nDesc\r\n");
  RunPass();
  EXPECT_EQ(AreaListing(), "ALPHA.ZIP        4321   1-05-95\r\n");
  EXPECT_TRUE(QueueNames().empty());
}

// area_added tells whether the TIC's unknown area is on file afterwards, even though its file was
// not placed.
struct LeftAloneCase {
  const char* what;
  const char* tic;
  bool area_added;
};

// The Area line is acted on before the rest is judged. If it is valid, the unknown area is added
// even when File or Desc turns out to be missing, in the wrong order or without a matching file;
// only the first two cases, with no valid Area line, add nothing.
TEST_F(TicPassTest, TicsThatCannotBeUsedLeaveTicAndFileAlone) {
  const LeftAloneCase cases[] = {
      {"keyword in capitals", "AREA NEWAREA\r\nFile ALPHA.ZIP\r\nDesc x\r\n", false},
      {"Area not the first line", "\r\nArea NEWAREA\r\nFile ALPHA.ZIP\r\nDesc x\r\n", false},
      {"Desc before File", "Area NEWAREA\r\nDesc x\r\nFile ALPHA.ZIP\r\n", true},
      {"no Desc line", "Area NEWAREA\r\nFile ALPHA.ZIP\r\n", true},
      {"no File line", "Area NEWAREA\r\nDesc x\r\n", true},
      {"file not in the directory", "Area NEWAREA\r\nFile MISSING.ZIP\r\nDesc x\r\n", true},
  };
  for (const LeftAloneCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, NEWAREA from one case would still be stored in the next, and the check that it
    // was added would pass even if the pass had added nothing.
    ForgetAreas();
    WriteTic("NEW.TIC", c.tic);
    RunPass();
    EXPECT_TRUE(Exists("UP/NEW.TIC"));
    EXPECT_TRUE(Exists("UP/ALPHA.ZIP"));
    EXPECT_EQ(AreaListing(), "");
    EXPECT_EQ(QueueNames(), std::vector<std::string>{"ALPHA.ZIP"}) << "the TIC left the queue, its file stayed";
    EXPECT_EQ(StoredArea("NEWAREA").has_value(), c.area_added);
    EXPECT_TRUE(kv::TIC.AREA.blank());
  }
}

// Both tags are cut to twelve characters, to "ABCDEFGHIJKL" and "abcdefghijkl", and the lookup
// ignores letter case, so the second TIC finds the area the first one added. The new area has no
// path or listing of its own, which is why the file goes to FILES and FILES.BBS.
TEST_F(TicPassTest, UnknownAreaIsAddedWithItsTagAloneAndTheFileGoesByTheDefaults) {
  WriteTic("ALPHA.TIC", "Area  ABCDEFGHIJKLMNO\r\nFile ALPHA.ZIP\r\nDesc From far away\r\n");
  WriteTic("OTHER.TIC", "Area abcdefghijklXYZ\r\nFile NONE.ZIP\r\nDesc x\r\n");
  RunPass();
  EXPECT_EQ(Read("FILES/FILES.BBS"), std::string(kAlphaEntry) + "From far away\r\n");
  EXPECT_TRUE(Exists("FILES/ALPHA.ZIP"));
  const std::optional<kv::TicRecord> area = StoredArea("ABCDEFGHIJKL");
  ASSERT_TRUE(area.has_value());
  EXPECT_EQ(area->AREA.str(), "ABCDEFGHIJKL");
  EXPECT_TRUE(area->PATH.blank());
  EXPECT_TRUE(area->LISTING.blank());
  EXPECT_TRUE(area->PASSWORD.blank());
  EXPECT_EQ(area->FORWARD, 0);
  EXPECT_EQ(kv::TicFile.Records(), 1u) << "the second tag is the same area in other letters";
}

// Where ALPHA.ZIP and its TIC end up. A placed file leaves its TIC behind in C:\UP; in the other
// outcomes the two share one fate: both stay, both are deleted or both are moved to the same
// directory.
enum class Outcome { kPlaced, kLeft, kDeleted, kMoved, kMovedToRoot, kMovedToDriveD };

// on_failure is the text of the PASSWORDFAIL setting and place_failed the directory for moved
// files. Moving is spelt "Move File t", eleven characters, exactly as long as "Delete File".
struct PasswordCase {
  const char* what;
  int check;
  const char* area_password;
  const char* tic;
  const char* on_failure;
  const char* place_failed;
  Outcome outcome;
};

// The cases that should pass are paired with "Delete File" where no check should take place, so a
// check made by mistake would destroy the file and show up at once.
TEST_F(TicPassTest, PasswordCheckAndWhatAFailureDoes) {
  UseSettings({"/BATCH"});
  constexpr const char* kWrong = "Area UTILS\r\nFile ALPHA.ZIP\r\nDesc d\r\nPw wrong\r\n";
  const PasswordCase cases[] = {
      {"other letter case passes", 1, "Secret", "Area UTILS\r\nFile ALPHA.ZIP\r\nDesc d\r\nPw sEcReT\r\n", "Skip", "",
       Outcome::kPlaced},
      {"leading blanks do not count", 1, " secret", "Area UTILS\r\nFile ALPHA.ZIP\r\nDesc d\r\nPw    SECRET\r\n",
       "Skip", "", Outcome::kPlaced},
      {"password line before Desc", 1, "SECRET", "Area UTILS\r\nPw secret\r\nFile ALPHA.ZIP\r\nDesc d\r\n", "Skip", "",
       Outcome::kPlaced},
      {"check off", 0, "SECRET", kWrong, "Delete File", "", Outcome::kPlaced},
      {"area without password", 1, "", "Area UTILS\r\nFile ALPHA.ZIP\r\nDesc d\r\n", "Delete File", "",
       Outcome::kPlaced},
      {"no Pw line fails", 1, "SECRET", "Area UTILS\r\nFile ALPHA.ZIP\r\nDesc d\r\n", "Skip", "", Outcome::kLeft},
      {"Skip", 1, "SECRET", kWrong, "Skip", "", Outcome::kLeft},
      {"blank choice acts as Skip", 1, "SECRET", kWrong, "", "", Outcome::kLeft},
      {"Delete File", 1, "SECRET", kWrong, "Delete File", "", Outcome::kDeleted},
      {"Move File to", 1, "SECRET", kWrong, "Move File t", "C:\\FAILED", Outcome::kMoved},
      {"Move File to a blank directory", 1, "SECRET", kWrong, "Move File t", "", Outcome::kMovedToRoot},
      {"Move File to another drive", 1, "SECRET", kWrong, "Move File t", "D:\\FAILED", Outcome::kMovedToDriveD},
  };
  drives_->MakeDir('D', "FAILED");
  for (const PasswordCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs its own area password, so the area of the case before has to go first.
    // ALPHA.ZIP is made again because most outcomes take it out of C:\UP.
    ForgetAreas();
    AddArea("UTILS", c.area_password);
    MakeFile("UP/ALPHA.ZIP", 4321, kAlphaTime);
    WriteTic("ALPHA.TIC", c.tic);
    kv::CON.CHECKTICPASSWORD = static_cast<kv::Byte>(c.check);
    kv::CON.PASSWORDFAIL = c.on_failure;
    kv::CON.PLACEFAILED = c.place_failed;
    RunPass();
    const bool placed = c.outcome == Outcome::kPlaced;
    const bool left = c.outcome == Outcome::kLeft;
    EXPECT_EQ(AreaListing(), placed ? std::string(kAlphaEntry) + "d\r\n" : "");
    EXPECT_EQ(Exists("AREA/ALPHA.ZIP"), placed);
    EXPECT_EQ(Exists("UP/ALPHA.ZIP"), left);
    EXPECT_EQ(Exists("UP/ALPHA.TIC"), placed || left);
    EXPECT_EQ(Exists("FAILED/ALPHA.ZIP") && Exists("FAILED/ALPHA.TIC"), c.outcome == Outcome::kMoved);
    EXPECT_EQ(Exists("ALPHA.ZIP") && Exists("ALPHA.TIC"), c.outcome == Outcome::kMovedToRoot);
    EXPECT_EQ(drives_->HostExists('D', "FAILED/ALPHA.ZIP") && drives_->HostExists('D', "FAILED/ALPHA.TIC"),
              c.outcome == Outcome::kMovedToDriveD);
    // Only a skipped file stays in the queue, where a later pass can still pick it up. Placed,
    // deleted and moved files have all left it.
    EXPECT_EQ(QueueNames(), left ? std::vector<std::string>{"ALPHA.ZIP"} : std::vector<std::string>{});
    EXPECT_TRUE(kv::TIC.AREA.blank());
    // Clears what this case may have left on either drive. A leftover in a target directory would
    // block the next move, since a move does not replace a file, and an old listing would spoil
    // the next comparison. Names that do not exist make remove fail, which is harmless here.
    for (const char* path : {"AREA/AREA.BBS", "AREA/ALPHA.ZIP", "UP/ALPHA.TIC", "FAILED/ALPHA.ZIP",
                             "FAILED/ALPHA.TIC", "ALPHA.ZIP", "ALPHA.TIC"}) {
      std::remove(drives_->Host('C', path).c_str());
      std::remove(drives_->Host('D', path).c_str());
    }
  }
}

// The TIC and its file are moved separately, so one can succeed while the other is refused. The
// refused file stays in C:\UP but leaves the queue, so no later pass of the run lists it. The
// single Enter answers the message, and Pending at 0 shows that it was used.
TEST_F(TicPassTest, MoveOntoAnExistingFileLeavesItAndSaysSo) {
  AddArea("UTILS", "SECRET");
  kv::CON.CHECKTICPASSWORD = 1;
  kv::CON.PASSWORDFAIL = "Move File t";
  kv::CON.PLACEFAILED = "C:\\FAILED";
  drives_->WriteFile('C', "FAILED/ALPHA.ZIP", "older");
  WriteTic("ALPHA.TIC", "Area UTILS\r\nFile ALPHA.ZIP\r\nDesc d\r\nPw wrong\r\n");
  terminal_->Key(rt::ui::kEnter);
  RunPass();
  EXPECT_TRUE(Exists("FAILED/ALPHA.TIC"));
  EXPECT_EQ(Read("FAILED/ALPHA.ZIP"), "older") << "a move never replaces a file";
  EXPECT_TRUE(Exists("UP/ALPHA.ZIP"));
  EXPECT_TRUE(QueueNames().empty());
  EXPECT_TRUE(SawOnScreen("ALPHA.ZIP not moved to"));
  EXPECT_EQ(terminal_->Pending(), 0u);
}

// Forwarding copies, and unlike a move a copy replaces a file already there. The bytes are read
// before the pass because ALPHA.ZIP is no longer in C:\UP after it. REMOVETIC takes away the TIC
// in C:\UP but not the forwarded copy.
TEST_F(TicPassTest, ForwardingCopiesTicAndFileAndListsTheTicDescription) {
  AddArea("UTILS", "", true, "C:\\FWD");
  kv::CON.REMOVETIC = 1;
  drives_->WriteFile('C', "FWD/ALPHA.ZIP", "an older copy");
  WriteTic("ALPHA.TIC", kGoodTic);
  const std::string file_bytes = Read("UP/ALPHA.ZIP");
  RunPass();
  EXPECT_EQ(AreaListing(), std::string(kAlphaEntry) + "A useful tool\r\n");
  EXPECT_EQ(Read("FWD/ALPHA.TIC"), kGoodTic);
  EXPECT_EQ(Read("FWD/ALPHA.ZIP"), file_bytes) << "a copy replaces a file of that name";
  EXPECT_FALSE(Exists("UP/ALPHA.TIC"));
  EXPECT_TRUE(Exists("AREA/ALPHA.ZIP"));
}

// C:\NOWHERE is never created, so both copies fail. Each failure waits for a key of its own, hence
// two Enters, and neither keeps the file from being placed.
TEST_F(TicPassTest, FailedForwardingIsReportedAndTheFileIsStillPlaced) {
  AddArea("UTILS", "", true, "C:\\NOWHERE");
  WriteTic("ALPHA.TIC", kGoodTic);
  terminal_->Keys({rt::ui::kEnter, rt::ui::kEnter});
  RunPass();
  EXPECT_TRUE(SawOnScreen("ALPHA.TIC not copied to"));
  EXPECT_TRUE(SawOnScreen("ALPHA.ZIP not copied to"));
  EXPECT_EQ(AreaListing(), std::string(kAlphaEntry) + "A useful tool\r\n");
  EXPECT_EQ(terminal_->Pending(), 0u);
}

struct DizCase {
  const char* what;
  bool with_diz;
  const char* description;
};

TEST_F(TicPassTest, FileIdDizInTheArchiveReplacesTheTicDescription) {
  // Our PKUNZIP stand-in, copied into C:\BIN (the archiver search takes no linked program).
  const std::string built = std::string(KV_BINARY_DIR) + "/tools/pkunzip";
  ASSERT_TRUE(std::filesystem::exists(built)) << built << " is missing: build the pkunzip target";
  std::filesystem::copy_file(built, drives_->Host('C', "BIN/pkunzip"));
  UseSettings({"PATH=C:\\BIN"});
  kv::ZipExtractCommand = "PKUNZIP";
  kv::CON.CHECKDIZINTIC = 1;
  AddArea("UTILS");
  // The archive with FILE_ID.DIZ comes first on purpose of the check: if its text were kept, the
  // second archive would be listed with it in place of the TIC's own description.
  for (const DizCase& c : {DizCase{"archive with FILE_ID.DIZ", true, "From the archive"},
                           DizCase{"archive without it", false, "A useful tool"}}) {
    SCOPED_TRACE(c.what);
    drives_->WriteFile('C', "AREA/AREA.BBS", "");
    drives_->WriteFile('C', "PACK/FILE_ID.DIZ", "From the archive\r\n");
    drives_->WriteFile('C', "PACK/OTHER.TXT", "other\r\n");
    // zip adds to an archive that already exists. Without this removal the second case would still
    // hold FILE_ID.DIZ from the first.
    std::remove(drives_->Host('C', "PACK/ALPHA.ZIP").c_str());
    ASSERT_EQ(RunIn(drives_->Host('C', "PACK"), c.with_diz ? "zip -q ALPHA.ZIP FILE_ID.DIZ OTHER.TXT"
                                                           : "zip -q ALPHA.ZIP OTHER.TXT"), 0);
    drives_->WriteFile('C', "UP/ALPHA.ZIP", Read("PACK/ALPHA.ZIP"));
    WriteTic("ALPHA.TIC", kGoodTic);
    RunPass();
    const std::string listing = AreaListing();
    // Only the end of the line is compared, because the size and date of an archive made during
    // the test are not fixed.
    EXPECT_NE(listing.find(std::string("  ") + c.description + "\r\n"), std::string::npos) << listing;
    EXPECT_FALSE(Exists("UP/FILE_ID.DIZ"));
    std::remove(drives_->Host('C', "AREA/ALPHA.ZIP").c_str());
  }
}

// GOOD.TIC places ALPHA.ZIP and takes it off the queue, so GOOD2.TIC finds no file to describe and
// its text never reaches the listing. CAPS.TIC fails on its keyword and LONE.TIC names a file that
// is not there. BETA.TXT is left because no usable TIC names it.
TEST_F(TicPassTest, EveryTicLeavesTheWorkQueueAndEachFileIsPlacedOnce) {
  AddArea("UTILS");
  MakeFile("UP/BETA.TXT", 17);
  WriteTic("GOOD.TIC", kGoodTic);
  WriteTic("GOOD2.TIC", "Area UTILS\r\nFile ALPHA.ZIP\r\nDesc A second description\r\n");
  WriteTic("CAPS.TIC", "AREA UTILS\r\nFile BETA.TXT\r\nDesc x\r\n");
  WriteTic("LONE.TIC", "Area UTILS\r\nFile GAMMA.ZIP\r\nDesc x\r\n");
  RunPass();
  EXPECT_EQ(QueueNames(), std::vector<std::string>{"BETA.TXT"});
  EXPECT_EQ(AreaListing(), std::string(kAlphaEntry) + "A useful tool\r\n");
  for (const char* tic : {"UP/GOOD2.TIC", "UP/CAPS.TIC", "UP/LONE.TIC"}) EXPECT_TRUE(Exists(tic)) << tic;
  for (const char* text : {"Found CAPS.TIC", "Will Not Describe GOOD.TIC", "Working on BETA.TXT"}) {
    EXPECT_TRUE(SawStepLine(text)) << text;
  }
}

// One TIC fails its password, the other has no Desc line, and both name an area that exists. If
// that area stayed in kv::TIC, the not-found pass would put ALPHA.ZIP in C:\AREA instead of
// C:\FILES.
TEST_F(TicPassTest, AreaOfAnUnusedTicNeverPlacesALaterFile) {
  // The not-found pass of the same run places the file by the defaults, not in the TIC's area.
  AddArea("UTILS", "SECRET");
  kv::CON.CHECKTICPASSWORD = 1;
  kv::CON.PASSWORDFAIL = "Skip";
  kv::CON.INCLNOTFOUND = 1;
  UseSettings({"/BATCH"});
  for (const char* tic : {"Area UTILS\r\nFile ALPHA.ZIP\r\nDesc d\r\nPw wrong\r\n",
                          "Area UTILS\r\nFile ALPHA.ZIP\r\n"}) {
    SCOPED_TRACE(tic);
    drives_->WriteFile('C', "FILES/FILES.BBS", "");
    MakeFile("UP/ALPHA.ZIP", 4321, kAlphaTime);
    WriteTic("ALPHA.TIC", tic);
    kv::RunProcessing();
    EXPECT_EQ(Read("FILES/FILES.BBS"), std::string(kAlphaEntry) + "** Description Not Found **\r\n");
    EXPECT_TRUE(Exists("FILES/ALPHA.ZIP"));
    EXPECT_EQ(AreaListing(), "");
    std::remove(drives_->Host('C', "FILES/ALPHA.ZIP").c_str());
  }
}

// Each debug stop waits for a key, so forty blanks are queued ahead. How many are used is not
// checked, only that the expected texts appear, in any order.
TEST_F(TicPassTest, DebugTextsShowEachStepAndNeverThePassword) {
  kv::DebugLevel = 1;
  AddArea("UTILS", "SECRET");
  kv::CON.CHECKTICPASSWORD = 1;
  WriteTic("BAD.TIC", "AREA UTILS\r\n");
  WriteTic("GOOD.TIC", kGoodTic);
  WriteTic("LONE.TIC", "Area UTILS\r\nFile GAMMA.ZIP\r\nDesc x\r\nPw secret\r\n");
  for (int i = 0; i < 40; ++i) terminal_->Key(' ');
  RunPass();
  const std::vector<std::string>& seen = terminal_->debug_at_waits;
  for (const char* text : {"Skipping BAD.TIC", "Matched GOOD.TIC", "After LoadDiz 0 - Press any key.",
                           "Entry Not FoundError Getting GAMMA.ZIP"}) {
    EXPECT_NE(std::find(seen.begin(), seen.end(), text), seen.end()) << text;
  }
  // Looks at the whole screen at each wait, not just the debug text, for the password as the area
  // stores it and as the TIC writes it.
  for (const std::string& screen : terminal_->waits) {
    EXPECT_EQ(screen.find("SECRET"), std::string::npos);
    EXPECT_EQ(screen.find("secret"), std::string::npos);
  }
  EXPECT_EQ(AreaListing(), std::string(kAlphaEntry) + "A useful tool\r\n");

  // The TICs are still in C:\UP because REMOVETIC is not set. With them gone the second pass has
  // nothing to read, so it makes exactly one stop; the list of stops is emptied first so that it
  // can be compared whole.
  for (const char* tic : {"UP/BAD.TIC", "UP/GOOD.TIC", "UP/LONE.TIC"}) std::remove(drives_->Host('C', tic).c_str());
  terminal_->debug_at_waits.clear();
  terminal_->Key(' ');
  RunPass();
  EXPECT_EQ(terminal_->debug_at_waits, std::vector<std::string>{"No TIC files - Press a key"});
}

}  // namespace
}  // namespace kvtest
