// The replay of a placement journal: it finishes or undoes only what the note proves, and refuses the rest.
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/placement_journal.h"
#include "runtime/dos_view.h"
#include "runtime/host_files.h"
#include "tests/engine/engine_fixture.h"

namespace kvtest {
namespace {

// A 33-column prefix, 26 characters of text and the line end make 61 bytes, the offset the note
// records as the listing's length before the new entry.
const std::string kOld = "OLD.ZIP           100   1-05-95  An entry of an earlier run\r\n";
// The first of its two lines is 46 bytes with the line end, so the torn case, cut at 47, keeps one
// byte of the second line.
const std::string kEntry = "ALPHA.ZIP         100   2-03-01  Half placed\r\n                                | second line\r\n";
const std::string kLater = "LATER.ZIP         100   2-03-01  Listed by the operator\r\n";

class PlacementJournalTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    rt::Dos().SetPath("C:\\UP");
  }
  // The fields are the listing, its length before the entry, the entry, the source and the target.
  // An empty target stands for a file that is listed but stays where it is.
  static kv::PlacementNote Note(std::string target = "C:\\FILES\\ALPHA.ZIP") {
    return {"C:\\FILES\\FILES.BBS", kOld.size(), kEntry, "C:\\UP\\ALPHA.ZIP", std::move(target)};
  }
  std::string JournalHost() const { return drives_->Host('C', "UP/.kvplace"); }
  // The note's text with its body changed by edit and sealed again, as a hostile writer would.
  std::string Resealed(const std::function<void(std::string&)>& edit) const {
    // The note is one header line (mark, body length, hash) and then the body. The length starts
    // after the first blank, and just that many bytes behind the header line are taken as the
    // body.
    const std::string text = ReadHostFile(JournalHost());
    const size_t length_at = text.find(' ') + 1;
    const size_t length = std::stoul(text.substr(length_at, text.find(' ', length_at) - length_at));
    std::string body = text.substr(text.find('\n') + 1, length);
    edit(body);
    // Length and hash are worked out again because edit may change both. The note then passes as
    // intact, so a refusal has to come from what its fields say. The 16 hash bytes become 32 small
    // hex digits; 0xA3 gives a3.
    unsigned char hash[16];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(body.data()), body.size(), nullptr, 0);
    std::string hex;
    for (unsigned char b : hash) hex += "0123456789abcdef"[b >> 4], hex += "0123456789abcdef"[b & 15];
    return "KVPLACE1 " + std::to_string(body.size()) + " " + hex + "\n" + body;
  }
};

// What a killed run left, and what the replay makes of it.
TEST_F(PlacementJournalTest, ReplayFinishesOrUndoesWhatTheNoteProves) {
  struct Case {
    const char* name;
    std::string target;      // the note's target
    std::string listing;     // the listing the kill left
    bool at_source, at_target, hidden;
    std::string listing_after;
    bool source_after, target_after;
    const char* said;        // on the step line; "" for nothing
  };
  // The listing decides the direction. While nothing follows the entry, it can be cut off by going
  // back to 61 bytes, and the file stays at its source. Such a cut would lose lines standing
  // behind it, so then the move is carried through instead. A file already at its target keeps its
  // entry, and a source still left is removed.
  const std::vector<Case> cases = {
      {"entry last", "C:\\FILES\\ALPHA.ZIP", kOld + kEntry, true, false, false, kOld, true, false, "Undid"},
      {"entry torn between lines", "C:\\FILES\\ALPHA.ZIP", kOld + kEntry.substr(0, 47), true, false, false, kOld,
       true, false, "Undid"},
      {"operator lines after the entry", "C:\\FILES\\ALPHA.ZIP", kOld + kEntry + kLater, true, false, false,
       kOld + kEntry + kLater, false, true, "Completed the interrupted placement"},
      {"operator lines after the entry of a file that stays", "", kOld + kEntry + kLater, true, false, false,
       kOld + kEntry + kLater, true, false, ""},
      {"moved already", "C:\\FILES\\ALPHA.ZIP", kOld + kEntry, false, true, false, kOld + kEntry, false, true, ""},
      {"hidden copy never linked", "C:\\FILES\\ALPHA.ZIP", kOld + kEntry, true, false, true, kOld, true, false,
       "Removed the unfinished copy"},
      {"copy linked, source not yet removed", "C:\\FILES\\ALPHA.ZIP", kOld + kEntry, true, true, false,
       kOld + kEntry, false, true, "Completed the interrupted move"},
      {"entry never written", "C:\\FILES\\ALPHA.ZIP", kOld, true, false, false, kOld, true, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    terminal_->step_lines.clear();
    drives_->WriteFile('C', "FILES/FILES.BBS", c.listing);
    ::unlink(drives_->Host('C', "UP/ALPHA.ZIP").c_str());
    ::unlink(drives_->Host('C', "FILES/ALPHA.ZIP").c_str());
    if (c.at_source) MakeFile("UP/ALPHA.ZIP", 100);
    if (c.at_target) MakeFile("FILES/ALPHA.ZIP", 100);
    // 60 bytes against the 100 of the source: a copy broken off under its temporary name.
    if (c.hidden) MakeFile("FILES/.kvmove.ALPHA.ZIP", 60);
    ASSERT_TRUE(run_.journal.Write(Note(c.target), kv::NoteDurability::kCached));
    const std::string said = run_.journal.Replay();
    // Searching for an empty text succeeds in any string, so the next check alone would let an
    // unexpected message through in the silent cases.
    EXPECT_EQ(said.empty(), std::string(c.said).empty()) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_EQ(Read("FILES/FILES.BBS"), c.listing_after);
    EXPECT_EQ(Exists("UP/ALPHA.ZIP"), c.source_after);
    EXPECT_EQ(Exists("FILES/ALPHA.ZIP"), c.target_after);
    EXPECT_FALSE(Exists("FILES/.kvmove.ALPHA.ZIP"));
    // A replayed note is cleared, so that a second replay does nothing.
    EXPECT_EQ(run_.journal.Replay(), "");
  }
}

// A note that does not parse, or names files of no placement of this directory, changes no file.
TEST_F(PlacementJournalTest, AHostileNoteChangesNothingAndIsReported) {
  struct Case {
    const char* name;
    std::function<void(std::string&)> edit;
    const char* said;
  };
  // Only the first occurrence is changed. If the text is not in the body, find gives npos and
  // replace throws std::out_of_range, so a case that does not fit the note's format fails instead
  // of testing an unchanged note. The captures are copies because the returned function outlives
  // the parameters.
  const auto replace = [](std::string from, std::string to) {
    return [from, to](std::string& body) { body.replace(body.find(from), from.size(), to); };
  };
  const std::vector<Case> cases = {
      {"garbage size", replace("before=" + std::to_string(kOld.size()), "before=garbage"), "damaged"},
      {"size with trailing junk", replace("before=" + std::to_string(kOld.size()), "before=0x"), "damaged"},
      {"listing a host file", replace("C:\\FILES\\FILES.BBS", "C:\\DATA\\PASSWD"), "not in C:\\DATA\\PASSWD"},
      {"source outside the processing directory", replace("C:\\UP\\ALPHA.ZIP", "C:\\DATA\\ALPHA.ZIP"),
       "no placement of this directory"},
      {"target under another name", replace("C:\\FILES\\ALPHA.ZIP", "C:\\FILES\\OTHER.ZIP"),
       "no placement of this directory"},
      {"entry naming another file", replace("ALPHA.ZIP         100", "OLD.ZIP           100"),
       "no placement of this directory"},
      {"source outside the drives", replace("C:\\UP\\ALPHA.ZIP", "Q:\\UP\\ALPHA.ZIP"), "no placement of this directory"},
  };
  const std::string passwd = "root:x:0:0:root:/root:/bin/bash\n" + kEntry.substr(0, 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This is the state of the "entry last" case above, which an unedited note would undo. An
    // unchanged listing therefore shows that the note was refused, not that there was nothing to
    // do.
    drives_->WriteFile('C', "FILES/FILES.BBS", kOld + kEntry);
    drives_->WriteFile('C', "DATA/PASSWD", passwd);
    // The edited source path names a file that exists, so the refusal cannot rest on a missing
    // file.
    drives_->WriteFile('C', "DATA/ALPHA.ZIP", "secret");
    MakeFile("UP/ALPHA.ZIP", 100);
    ASSERT_TRUE(run_.journal.Write(Note(), kv::NoteDurability::kCached));
    const std::string hostile = Resealed(c.edit);
    run_.journal.Close();
    drives_->WriteFile('C', "UP/.kvplace", hostile);
    const std::string said = run_.journal.Replay();
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_EQ(Read("FILES/FILES.BBS"), kOld + kEntry);
    EXPECT_EQ(Read("DATA/PASSWD"), passwd);
    EXPECT_EQ(Read("DATA/ALPHA.ZIP"), "secret");
    EXPECT_TRUE(Exists("UP/ALPHA.ZIP"));
    EXPECT_FALSE(Exists("FILES/ALPHA.ZIP"));
  }
}

// Whatever stands in the journal's place, the replay neither waits on it nor reads it whole.
TEST_F(PlacementJournalTest, AJournalThatIsNoSmallRegularFileIsRefused) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
  };
  const std::string listing = drives_->Host('C', "FILES/FILES.BBS");
  // Opening a FIFO to read normally blocks until a writer comes, so a replay that waits would hang
  // here. The link leads to a small regular file, so it has to be refused for being a link. The
  // last file is 3 * 2^30 = 3221225472 bytes; the LL is needed because that value does not fit a
  // 32-bit int.
  const std::vector<Case> cases = {
      {"FIFO", [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
      {"link to the listing", [&](const std::string& at) { ASSERT_EQ(::symlink(listing.c_str(), at.c_str()), 0); }},
      {"3 GB", [&](const std::string& at) {
         drives_->WriteFile('C', "UP/.kvplace", "x");
         ASSERT_EQ(::truncate(at.c_str(), 3LL << 30), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drives_->WriteFile('C', "FILES/FILES.BBS", kOld + kEntry);
    MakeFile("UP/ALPHA.ZIP", 100);
    ::unlink(JournalHost().c_str());
    c.make(JournalHost());
    EXPECT_NE(run_.journal.Replay().find("refused"), std::string::npos);
    // Nor is anything written through it.
    EXPECT_FALSE(run_.journal.Write(Note(), kv::NoteDurability::kCached));
    run_.journal.Close();
    EXPECT_EQ(Read("FILES/FILES.BBS"), kOld + kEntry);
    EXPECT_TRUE(Exists("UP/ALPHA.ZIP"));
    ::unlink(JournalHost().c_str());
  }
}

// Each processing directory has its own journal: a run over another directory never reads this one.
TEST_F(PlacementJournalTest, ANoteOfAnotherProcessingDirectoryIsNeverReplayed) {
  drives_->WriteFile('C', "FILES/FILES.BBS", kOld + kEntry);
  MakeFile("UP/ALPHA.ZIP", 100);
  ASSERT_TRUE(run_.journal.Write(Note(), kv::NoteDurability::kCached));
  drives_->MakeDir('C', "OTHER");
  rt::Dos().SetPath("C:\\OTHER");
  // Listing and note in C:\UP are in a state that a replay there would undo, so the empty answer
  // comes from the change of directory: the journal is looked for in the current one.
  EXPECT_EQ(run_.journal.Replay(), "");
  EXPECT_EQ(Read("FILES/FILES.BBS"), kOld + kEntry);
  EXPECT_TRUE(Exists("UP/.kvplace"));
}

}  // namespace
}  // namespace kvtest
