// Listings that tear, fill up, can never be opened or are not named, and runs killed mid-placement.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/placement_journal.h"
#include "engine/processing_run.h"
#include "runtime/ui/keys.h"
#include "runtime/ui/session.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/host_file.h"

namespace kvtest {
namespace {

const std::string kOldEntry = "OLD.ZIP           100   1-05-95  An entry of an earlier run";
const std::vector<std::string> kFiles = {"ALPHA.ZIP", "BETA.TXT", "GAMMA.TXT"};

class ListingFailureTest : public EngineTest {
 protected:
  void MakeFiles() const {
    for (const std::string& name : kFiles) MakeFile("UP/" + name, 100);
  }
  std::string Listing(std::string_view path = "FILES/FILES.BBS") const { return Read(path); }
  // How often a wait for a key showed text, as a report box does once per report.
  size_t ScreensShowing(std::string_view text) const {
    size_t count = 0;
    for (const std::string& screen : terminal_->waits) count += screen.find(text) != std::string::npos ? 1 : 0;
    return count;
  }
  static size_t Occurrences(const std::string& text, std::string_view what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
  }
  // Runs fn in a child process and returns its wait status.
  template <typename Fn>
  static int InChild(Fn fn) {
    const pid_t child = ::fork();
    if (child == 0) {
      // The child must never go back into the test program's own run of the tests.
      try {
        ::_exit(fn());
      } catch (...) {
        ::_exit(99);
      }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
  }
};

TEST_F(ListingFailureTest, TornLastLineGetsItsLineEndBeforeTheEntry) {
  struct Case {
    const char* before;
    const char* kept;
  };
  for (const Case& c : {Case{"OLD.ZIP  torn by hand", "OLD.ZIP  torn by hand\r\n"},
                        Case{"OLD.ZIP  ends with LF\n", "OLD.ZIP  ends with LF\n"},
                        Case{"", ""}}) {
    SCOPED_TRACE(c.before);
    drives_->WriteFile('C', "FILES/FILES.BBS", c.before);
    MakeFile("UP/ALPHA.ZIP", 100);
    kv::RunProcessing();
    const std::string listing = Listing();
    EXPECT_EQ(listing.substr(0, std::string(c.kept).size()), c.kept);
    EXPECT_EQ(listing.find("ALPHA.ZIP"), std::string(c.kept).size());
    std::remove(drives_->Host('C', "FILES/ALPHA.ZIP").c_str());
  }
}

// A file-size limit just past the old entries: the first new entry is cut short by the host. The
// old entries are longer than the placement journal, which must still fit under the limit.
TEST_F(ListingFailureTest, DiskFullCutsTheEntryBackAndReportsOnceForTheListing) {
  std::string old_entries;
  for (int i = 0; i < 4; ++i) old_entries += kOldEntry + "\r\n";
  drives_->WriteFile('C', "FILES/FILES.BBS", old_entries);
  MakeFiles();
  terminal_->Key(rt::ui::kEnter);  // the one report
  const int status = InChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{old_entries.size() + 20, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const kv::RunOutcome outcome = kv::RunProcessing();
    const size_t reports = ScreensShowing("Error writing to file listing");
    const bool refused_at_once = SawStepLine("Not listed: C:\\FILES\\FILES.BBS failed earlier in this run");
    return outcome == kv::RunOutcome::kFilesNotListed && reports == 1 && refused_at_once &&
                   terminal_->Pending() == 0
               ? 0
               : 1;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Listing(), old_entries);
  for (const std::string& name : kFiles) EXPECT_TRUE(Exists("UP/" + name)) << name;
}

TEST_F(ListingFailureTest, ListingThatIsADirectoryFailsAtOnceAndIsReportedOnce) {
  drives_->MakeDir('C', "FILES/FILES.BBS");
  MakeFiles();
  terminal_->Key(rt::ui::kEnter);  // the one report; a wait for the listing would take it first
  EXPECT_EQ(kv::RunProcessing(), kv::RunOutcome::kFilesNotListed);
  EXPECT_EQ(ScreensShowing("Opening C:\\FILES\\FILES.BBS"), 1u);
  EXPECT_FALSE(SawStepLine("Waiting for"));
  EXPECT_EQ(terminal_->Pending(), 0u);
  for (const std::string& name : kFiles) EXPECT_TRUE(Exists("UP/" + name)) << name;
}

// Files that could not be listed leave the queue, so that deleting the undescribed ones spares them.
TEST_F(ListingFailureTest, AFileThatCouldNotBeListedIsNotDeletedWithTheUndescribed) {
  UseSettings({"/BATCH"});
  kv::CON.DELETENOTFOUND = 1;
  drives_->MakeDir('C', "FILES/FILES.BBS");
  MakeFiles();
  testing::internal::CaptureStderr();
  EXPECT_EQ(kv::RunProcessing(), kv::RunOutcome::kFilesNotListed);
  testing::internal::GetCapturedStderr();
  for (const std::string& name : kFiles) EXPECT_TRUE(Exists("UP/" + name)) << name;
}

// A listing that is a symbolic link is never written through, whether the link stays inside the
// drive (the configuration's data file) or leads out of it; the run reports it once and goes on.
TEST_F(ListingFailureTest, ListingThatIsALinkIsRefusedAndItsTargetKeptAsItWas) {
  char outside[] = "/tmp/kv_link_target_XXXXXX";
  const int fd = mkstemp(outside);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "root:x:0:0\n", 11), 11);
  close(fd);
  drives_->WriteFile('C', "DATA/KV_CONF.DAT", "configuration bytes");
  for (const std::string& target : {drives_->Host('C', "DATA/KV_CONF.DAT"), std::string(outside)}) {
    SCOPED_TRACE(target);
    std::remove(drives_->Host('C', "FILES/FILES.BBS").c_str());
    drives_->MakeDir('C', "FILES");
    ASSERT_EQ(symlink(target.c_str(), drives_->Host('C', "FILES/FILES.BBS").c_str()), 0);
    const std::string before = kvtest::ReadHostFile(target);
    terminal_->waits.clear();
    MakeFiles();
    terminal_->Key(rt::ui::kEnter);  // the one report; a wait for the listing would take it first
    EXPECT_EQ(kv::RunProcessing(), kv::RunOutcome::kFilesNotListed);
    EXPECT_EQ(ScreensShowing("Access Denied"), 1u);
    EXPECT_FALSE(SawStepLine("Waiting for"));
    EXPECT_EQ(kvtest::ReadHostFile(target), before);
    for (const std::string& name : kFiles) EXPECT_TRUE(Exists("UP/" + name)) << name;
  }
  std::remove(outside);
}

TEST_F(ListingFailureTest, BlankListingNameFailsAtOnce) {
  UseSettings({"/BATCH"});
  kv::CON.DEFAULTLISTING = "";
  MakeFile("UP/ALPHA.ZIP", 100);
  terminal_->Key(rt::ui::kEnter);  // a wait for the listing would take it
  EXPECT_EQ(kv::RunProcessing(), kv::RunOutcome::kFilesNotListed);
  EXPECT_TRUE(SawStepLine("No listing name, file not listed: ALPHA.ZIP"));
  EXPECT_EQ(terminal_->Pending(), 1u);
  EXPECT_TRUE(Exists("UP/ALPHA.ZIP"));
}

TEST_F(ListingFailureTest, DirectoryTooLongToLoadIsReportedWithItsWholeName) {
  std::string dirs = "UP";
  for (int i = 0; i < 7; ++i) dirs += "/AAAAAAAA";
  MakeFile(dirs + "/ALPHA.ZIP", 100);
  std::string dos_dirs = "C:\\" + dirs;
  std::replace(dos_dirs.begin(), dos_dirs.end(), '/', '\\');
  kv::CON.PROCESSDIR = dos_dirs;
  for (const bool batch : {false, true}) {
    SCOPED_TRACE(batch);
    terminal_->waits.clear();
    UseSettings(batch ? std::vector<std::string>{"/BATCH"} : std::vector<std::string>{});
    if (!batch) terminal_->Key(rt::ui::kEnter);
    testing::internal::CaptureStderr();
    EXPECT_EQ(kv::RunProcessing(), kv::RunOutcome::kDirectoryNotProcessed);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(SawStepLine("Directory to process is too long:"));
    EXPECT_EQ(ScreensShowing("No files found"), 0u);
    EXPECT_EQ(terminal_->Pending(), 0u);
    if (batch) {
      EXPECT_EQ(errors, "Directory to process is too long: " + dos_dirs + " (" + drives_->Host('C', dirs) + ")\n");
    } else {
      EXPECT_EQ(ScreensShowing(dos_dirs.substr(0, 45)), 1u);
      EXPECT_EQ(ScreensShowing(dos_dirs.substr(45)), 1u);
    }
    EXPECT_TRUE(Exists(dirs + "/ALPHA.ZIP"));
  }
}

// Kill points: the step and which time it is reached in the run.
struct KillPoint {
  kv::PlacementStep step;
  int occurrence;
};

KillPoint& Target() {
  static KillPoint point{};
  return point;
}

void KillAtTarget(kv::PlacementStep step) {
  static int reached = 0;
  if (step == Target().step && ++reached == Target().occurrence) ::raise(SIGKILL);
}

class KilledPlacementTest : public ListingFailureTest {
 protected:
  // A run in a child process that is killed when it reaches the point.
  static void RunKilledAt(const KillPoint& point) {
    Target() = point;
    const int status = InChild([] {
      kv::WatchPlacementSteps(KillAtTarget);
      kv::RunProcessing();
      return 0;
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run never reached the kill point: " << status;
  }

  static std::string Trace(bool setting, const KillPoint& point) {
    return std::to_string(setting) + " step " + std::to_string(static_cast<int>(point.step)) + " #" +
           std::to_string(point.occurrence);
  }

  // Kills a run at the point, reruns, and checks every file is listed once and at its destination.
  void KillAndRerun(const KillPoint& point, std::string_view listing, std::string_view destination) {
    // Files the default listing names are never placed again: it starts empty as well.
    drives_->WriteFile('C', "FILES/FILES.BBS", "");
    drives_->WriteFile('C', listing, "");
    MakeFiles();
    ASSERT_NO_FATAL_FAILURE(RunKilledAt(point));
    kv::RunProcessing();
    const std::string text = Listing(listing);
    for (const std::string& name : kFiles) {
      EXPECT_EQ(Occurrences(text, name), 1u) << name << " in\n" << text;
      EXPECT_TRUE(Exists(std::string(destination) + "/" + name)) << name;
      if (destination != "UP") {
        EXPECT_FALSE(Exists("UP/" + name)) << name;
      }
      std::remove(drives_->Host('C', std::string(destination) + "/" + name).c_str());
    }
    EXPECT_FALSE(Exists("UP/.kvplace"));
  }
};

TEST_F(KilledPlacementTest, EveryFileIsListedOnceAndMovedAfterAKillAtAnyStep) {
  kv::CON.ADDTAGLINE = "A TAG LINE OF A SECOND LINE";  // entries of two lines: a kill between them
  drives_->MakeDir('C', "KEYED");
  const std::vector<KillPoint> points = {
      {kv::PlacementStep::kJournalWritten, 1}, {kv::PlacementStep::kLineWritten, 1},
      {kv::PlacementStep::kEntryWritten, 1},   {kv::PlacementStep::kMoved, 1},
      {kv::PlacementStep::kJournalWritten, 2}, {kv::PlacementStep::kEntryWritten, 3},
  };
  for (const bool keyword : {false, true}) {
    if (keyword) {
      kv::CON.BASEDON = "D";
      AddKeyword(1, "NOT FOUND", "C:\\KEYED", "C:\\KEYED\\KEYED.BBS");
    }
    for (const KillPoint& point : points) {
      SCOPED_TRACE(Trace(keyword, point));
      if (keyword) {
        KillAndRerun(point, "KEYED/KEYED.BBS", "KEYED");
      } else {
        KillAndRerun(point, "FILES/FILES.BBS", "FILES");
      }
    }
  }
}

// A file that stays is dropped by every later run once the default listing names it, so a kill
// must leave no half entry there: its tag line, the entry's last line, is in the listing each time.
TEST_F(KilledPlacementTest, AFileThatStaysIsListedOnceAndWholeAfterAKillAtAnyStep) {
  kv::CON.MOVE = "N";
  UseSettings({"/BATCH"});  // the rerun may find every file listed, which a menu run shows in a box
  const std::vector<KillPoint> one_line = {
      {kv::PlacementStep::kEntryWritten, 1}, {kv::PlacementStep::kMoved, 1}, {kv::PlacementStep::kEntryWritten, 3}};
  std::vector<KillPoint> two_lines = one_line;
  two_lines.insert(two_lines.end(), {{kv::PlacementStep::kJournalWritten, 1},
                                     {kv::PlacementStep::kLineWritten, 1},
                                     {kv::PlacementStep::kLineWritten, 2}});
  for (const bool tag_line : {false, true}) {
    kv::CON.ADDTAGLINE = tag_line ? "A TAG LINE OF A SECOND LINE" : "";
    for (const KillPoint& point : tag_line ? two_lines : one_line) {
      SCOPED_TRACE(Trace(tag_line, point));
      KillAndRerun(point, "FILES/FILES.BBS", "UP");
      if (tag_line) {
        EXPECT_EQ(Occurrences(Listing(), "SECOND LINE"), kFiles.size()) << Listing();
      }
    }
  }
}

// Runs pass over listed names without a dot, so such a file needs its journal even when it stays.
TEST_F(KilledPlacementTest, AStayingFileWithoutADotIsListedOnceAfterAKillAfterItsEntry) {
  kv::CON.MOVE = "N";
  UseSettings({"/BATCH"});
  drives_->WriteFile('C', "FILES/FILES.BBS", "");
  MakeFile("UP/README", 100);
  ASSERT_NO_FATAL_FAILURE(RunKilledAt({kv::PlacementStep::kEntryWritten, 1}));
  kv::RunProcessing();
  EXPECT_EQ(Occurrences(Listing(), "README"), 1u) << Listing();
}

// A file that cannot move is not listed: under "/BATCH" one line says which file, where to and
// why, and the run ends with the code of a file not placed; the next run places it once.
TEST_F(ListingFailureTest, AFileThatCannotMoveIsNotListedAndTheBatchRunSaysSo) {
  struct Case {
    const char* name;
    std::string destination;
    std::function<void()> block;  // makes the move fail
    std::function<void()> unblock;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"destination directory missing", "C:\\GONE", [] {}, [this] { drives_->MakeDir('C', "GONE"); },
       "ALPHA.ZIP not moved to C:\\GONE\\ALPHA.ZIP (" + drives_->Host('C', "GONE/ALPHA.ZIP") + "): Path Not Found\n"},
      {"target already there", "C:\\FILES", [this] { drives_->WriteFile('C', "FILES/ALPHA.ZIP", "other"); },
       [this] { std::remove(drives_->Host('C', "FILES/ALPHA.ZIP").c_str()); },
       "C:\\FILES\\ALPHA.ZIP (" + drives_->Host('C', "FILES/ALPHA.ZIP") + ") already exists. File not moved.\n"},
  };
  UseSettings({"/BATCH"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drives_->WriteFile('C', "FILES/FILES.BBS", "");
    MakeFile("UP/ALPHA.ZIP", 100);
    kv::CON.DEFAULTPATH = c.destination;
    c.block();
    testing::internal::CaptureStderr();
    EXPECT_EQ(kv::RunProcessing(), kv::RunOutcome::kFilesNotListed);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    EXPECT_EQ(Listing(), "");
    EXPECT_TRUE(Exists("UP/ALPHA.ZIP"));
    c.unblock();
    EXPECT_EQ(kv::RunProcessing(), kv::RunOutcome::kDone);
    EXPECT_EQ(Occurrences(Listing(), "ALPHA.ZIP"), 1u) << Listing();
    EXPECT_FALSE(Exists("UP/ALPHA.ZIP"));
    std::remove((drives_->Host('C', "") + c.destination.substr(3) + "/ALPHA.ZIP").c_str());
  }
}

}  // namespace
}  // namespace kvtest
