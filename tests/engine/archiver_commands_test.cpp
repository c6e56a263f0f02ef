// Tests of the archiver commands: command lines, the run policy, and the additions, with a recording
// archiver and with the real arj.
#include "engine/archiver_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/arj_reader.h"
#include "runtime/child_program.h"
#include "runtime/ui/keys.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/child_recorder.h"
#include "tests/support/host_command.h"

namespace kvtest {
namespace {

using kv::ArchiveKind;

class ArchiverCommandsTest : public EngineTest {
 protected:
  void SetUp() override {
    // Has to come first: the lines below already use drives_.
    EngineTest::SetUp();
    recorder_ = std::make_unique<ChildRecorder>(drives_->Host('C', "BIN"));
    for (const char* name : {"pkzip", "pkunzip", "arj", "lha"}) recorder_->Install(name);
    // C:\BIN is the whole search path, so the command names lead to the recorders and not to
    // archivers installed on the host.
    UseSettings({"PATH=C:\\BIN"});
    kv::ZipAddCommand = "PKZIP";
    kv::ZipExtractCommand = "PKUNZIP";
    // The arj and lha texts end in a blank and the zip texts do not, because the zip switches
    // bring their own leading blank.
    kv::ArjExtractCommand = "ARJ E ";
    kv::ArjAddCommand = "ARJ A ";
    kv::LhaExtractCommand = "LHA E ";
    kv::LhaAddCommand = "LHA A ";
    kv::WorkTextFileName = "FILE_ID.DIZ";
    // tools.zip is lower case on the host while the tests ask for TOOLS.ZIP, so the recorded
    // ./tools.zip shows that the name was matched to the existing file.
    for (const char* archive : {"tools.zip", "TOOLS.ARJ", "TOOLS.LHA", "GAME.SDN", "GAME.LZH"})
      drives_->WriteFile('C', std::string("UP/") + archive, "archive");
    drives_->WriteFile('C', "ADD/AD.TXT", "advert");
    ASSERT_TRUE(rt::Dos().ChangeDirectory("C:\\UP"));
  }
  void TearDown() override {
    // Released before the base class clears up, since the recorder was set up in a directory of
    // drives_.
    recorder_.reset();
    EngineTest::TearDown();
  }

  // Replaces the whole queue: Free drops the old lines, then each line goes in through the queue's
  // buffer. An empty vector leaves the queue empty.
  static void SetDescription(const std::vector<std::string>& lines) {
    kv::DescriptionLineQueue.Free();
    for (const std::string& line : lines) {
      kv::DescriptionLineQueue.buffer.DescriptionLine = line;
      kv::DescriptionLineQueue.Add();
    }
  }

  std::vector<std::string> RunKinds() const {
    std::vector<std::string> kinds;
    for (const RecordedRun& run : recorder_->Runs()) kinds.push_back(run.run);
    return kinds;
  }

  std::unique_ptr<ChildRecorder> recorder_;
};

TEST_F(ArchiverCommandsTest, CommandLinesJoinTheClippedPieces) {
  kv::ArjExtractCommand = "ARJ E ";
  // Names may arrive padded with blanks. Both are clipped, so exactly one blank separates the
  // pieces.
  EXPECT_EQ("ARJ E -y TOOLS.ARJ FILE_ID.DIZ", kv::ExtractCommandLine(ArchiveKind::kArj, "TOOLS.ARJ     ", "FILE_ID.DIZ "));
  EXPECT_EQ("PKUNZIP -- -+ -O -3 TOOLS.ZIP FILE_ID.DIZ", kv::ExtractCommandLine(ArchiveKind::kZip, "TOOLS.ZIP", "FILE_ID.DIZ"));
  EXPECT_EQ("LHA E TOOLS.LZH FILE_ID.DIZ", kv::ExtractCommandLine(ArchiveKind::kLha, "TOOLS.LZH", "FILE_ID.DIZ"));
  EXPECT_EQ("PKZIP -- -+ -3 TOOLS.ZIP DESCRIPT.TXT", kv::AddCommandLine(ArchiveKind::kZip, "TOOLS.ZIP", "DESCRIPT.TXT"));
  EXPECT_EQ("ARJ A TOOLS.ARJ C:\\ADD\\AD.TXT", kv::AddCommandLine(ArchiveKind::kArj, "TOOLS.ARJ", "C:\\ADD\\AD.TXT"));
  EXPECT_EQ("LHA A TOOLS.LHA FILE_ID.DIZ", kv::AddCommandLine(ArchiveKind::kLha, "TOOLS.LHA", "FILE_ID.DIZ"));
  // No PKUNZIP found: the line begins with its switches.
  kv::ZipExtractCommand = "";
  EXPECT_EQ(" -- -+ -O -3 TOOLS.ZIP FILE_ID.DIZ", kv::ExtractCommandLine(ArchiveKind::kZip, "TOOLS.ZIP", "FILE_ID.DIZ"));
}

// Extraction accepts more than addition: SDN is read as arj and LZH as lha, but neither is added
// to. Lower-case tools.zip matches nothing.
TEST_F(ArchiverCommandsTest, KindsComeFromCaseSensitiveExtensionTexts) {
  struct Case {
    const char* name;
    std::vector<ArchiveKind> extracts;
    std::vector<ArchiveKind> adds;
  };
  const Case cases[] = {
      {"TOOLS.ZIP", {ArchiveKind::kZip}, {ArchiveKind::kZip}},
      {"TOOLS.ARJ", {ArchiveKind::kArj}, {ArchiveKind::kArj}},
      {"GAME.SDN", {ArchiveKind::kArj}, {}},
      {"TOOLS.LHA", {ArchiveKind::kLha}, {ArchiveKind::kLha}},
      {"GAME.LZH", {ArchiveKind::kLha}, {}},
      {"tools.zip", {}, {}},
      {"README.TXT", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ArchiveKind> extracts, adds;
    // Tries every kind, so a name claimed by two kinds would give two entries and fail.
    for (ArchiveKind kind : kv::kArchiveKinds) {
      if (kv::ExtractsFrom(kind, c.name)) extracts.push_back(kind);
      if (kv::AddsTo(kind, c.name)) adds.push_back(kind);
    }
    EXPECT_EQ(c.extracts, extracts);
    EXPECT_EQ(c.adds, adds);
  }
}

TEST_F(ArchiverCommandsTest, AFailedPlainRunMakesEveryLaterExtractionSwap) {
  kv::UnarchiveFile("TOOLS.ZIP     ");
  kv::UnarchiveFile("TOOLS.ARJ     ");
  EXPECT_EQ((std::vector<std::string>{"PLAIN", "PLAIN"}), RunKinds());
  EXPECT_EQ(0, kv::UseSwappingRun);
  const std::vector<RecordedRun> runs = recorder_->Runs();
  EXPECT_EQ((std::vector<std::string>{"--", "-+", "-O", "-3", "./tools.zip", "FILE_ID.DIZ"}), runs[0].args);
  EXPECT_EQ((std::vector<std::string>{"E", "-y", "./TOOLS.ARJ", "FILE_ID.DIZ"}), runs[1].args);

  recorder_->ClearRuns();
  // From here a plain run fails: the same extraction is repeated as a swapping run, and
  // UseSwappingRun becomes 1.
  recorder_->SetPlainExitCode(1);  // e.g. the archive does not hold the file
  kv::UnarchiveFile("GAME.SDN      ");
  EXPECT_EQ((std::vector<std::string>{"PLAIN", "SWAP"}), RunKinds());
  EXPECT_EQ(1, kv::UseSwappingRun);

  recorder_->ClearRuns();
  // Plain runs would succeed again, yet only SWAP is recorded: the flag outlasts the cause that
  // set it.
  recorder_->SetPlainExitCode(0);
  kv::UnarchiveFile("GAME.LZH      ");
  kv::UnarchiveFile("TOOLS.ZIP     ");
  EXPECT_EQ((std::vector<std::string>{"SWAP", "SWAP"}), RunKinds());
}

TEST_F(ArchiverCommandsTest, AnArchiverThatCannotStartCountsAsFailing) {
  // The command line then starts with its switches, so there is no archiver to start. Nothing is
  // recorded, but the flag is set just as after a failing exit code.
  kv::ZipExtractCommand = "";
  kv::UnarchiveFile("TOOLS.ZIP");
  EXPECT_EQ(1, kv::UseSwappingRun);
  EXPECT_TRUE(recorder_->Runs().empty());
}

TEST_F(ArchiverCommandsTest, ANameOfNoKnownKindRunsNothing) {
  // Closed beforehand so that the check below proves UnarchiveFile opens it, even for a name that
  // runs no archiver.
  kv::KeyFile.Close();
  kv::UnarchiveFile("README.TXT    ");
  EXPECT_TRUE(recorder_->Runs().empty());
  EXPECT_TRUE(kv::KeyFile.IsOpen());
  EXPECT_EQ("", RecordingTerminal::Trimmed(rt::ui::TheScreen().RowText(25)));
}

TEST_F(ArchiverCommandsTest, DebugShowsTheZipCommandLineOnly) {
  UseSettings({"/DEBUG", "PATH=C:\\BIN"});
  // One key for each wait of the zip extraction: the first shows the command line, the second the
  // "Done" text.
  terminal_->Keys({'x', 'x'});
  kv::UnarchiveFile("TOOLS.ZIP");
  kv::UnarchiveFile("TOOLS.ARJ");  // waits for no key: the script would run out
  ASSERT_EQ(2u, terminal_->debug_at_waits.size());
  EXPECT_EQ("PKUNZIP -- -+ -O -3 TOOLS.ZIP FILE_ID.DIZ", terminal_->debug_at_waits[0]);
  EXPECT_EQ(0u, terminal_->debug_at_waits[1].rfind("Done Unarchiving ", 0)) << terminal_->debug_at_waits[1];
  EXPECT_EQ(2u, recorder_->Runs().size());
}

TEST_F(ArchiverCommandsTest, AddDizToArchiveAddsEveryLineAndRemovesTheFile) {
  kv::CON.DIZTOADD = "DESCRIPT.TXT";
  // A leftover file of the same name. Its text is missing from the expected list, so it must be
  // replaced and not appended to.
  drives_->WriteFile('C', "UP/DESCRIPT.TXT", "an old file\r\n");
  std::vector<std::string> lines;
  for (int i = 1; i <= 12; ++i) lines.push_back(i == 5 ? "" : "Line " + std::to_string(i) + "   ");
  SetDescription(lines);  // more lines than CON.MAXLINES: the cut comes later
  kv::WorkQueue.buffer.EntryName = "TOOLS.ZIP";
  kv::AddDizToArchive();
  const std::vector<RecordedRun> runs = recorder_->Runs();
  ASSERT_EQ(1u, runs.size());
  // Additions go straight to a swapping run, without a plain attempt first.
  EXPECT_EQ("SWAP", runs[0].run);
  EXPECT_EQ((std::vector<std::string>{"--", "-+", "-3", "./tools.zip", "DESCRIPT.TXT"}), runs[0].args);
  std::vector<std::string> expected = {"archive"};  // the archive's own text, then the description file's
  for (const std::string& line : lines) expected.push_back(std::string(rt::Clip(line)) + "\r");
  EXPECT_EQ(expected, runs[0].texts);
  EXPECT_FALSE(Exists("UP/DESCRIPT.TXT"));
  EXPECT_EQ("DESCRIPT.TXT", kv::OutFileName.str());
}

TEST_F(ArchiverCommandsTest, AddDizToArchiveLeavesSomeArchivesAlone) {
  struct Case {
    const char* what;
    const char* archive;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"the not-found marker", "TOOLS.ZIP", {"** Description Not Found **"}},
      {"the marker inside the first line", "TOOLS.ARJ", {"Old ** Description Not Found ** here"}},
      {"no description", "TOOLS.ZIP", {}},
      {"an SDN archive", "GAME.SDN", {"A game"}},
      {"an LZH archive", "GAME.LZH", {"A game"}},
      {"no archive", "README.TXT", {"A text"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetDescription(c.lines);
    kv::WorkQueue.buffer.EntryName = c.archive;
    kv::AddDizToArchive();
    // The runs are not cleared between cases: the list has to stay empty through all of them.
    EXPECT_TRUE(recorder_->Runs().empty());
    EXPECT_FALSE(Exists("UP/FILE_ID.DIZ"));
  }
}

TEST_F(ArchiverCommandsTest, NothingIsAddedWhenTheDescriptionFileCannotBeWritten) {
  // A directory holds the name, so opening it for output fails and the stop box appears.
  drives_->MakeDir('C', "UP/FILE_ID.DIZ");  // neither removable nor creatable as a file
  SetDescription({"A tool"});
  kv::WorkQueue.buffer.EntryName = "TOOLS.ZIP";
  // Queued before the call, because the stop box waits for its key inside AddDizToArchive.
  terminal_->Key(rt::ui::kEnter);  // Continue in the stop box
  kv::AddDizToArchive();
  EXPECT_TRUE(SawOnScreen("Opening FILE_ID.DIZ for output"));
  EXPECT_TRUE(recorder_->Runs().empty());
}

TEST_F(ArchiverCommandsTest, AddFileToArchiveAddsTheConfiguredFile) {
  kv::CON.ADDFILE = "C:\\ADD\\AD.TXT";
  struct Case {
    const char* archive;
    std::vector<std::string> args;  // empty: nothing runs
  };
  // ADDFILE is a full DOS path, so the archiver receives the full host path, while the archive in
  // the current directory is passed as ./name.
  const std::string host = drives_->Host('C', "ADD/AD.TXT");
  const Case cases[] = {
      {"TOOLS.ZIP", {"--", "-+", "-3", "./tools.zip", host}},
      {"TOOLS.ARJ", {"A", "./TOOLS.ARJ", host}},
      {"TOOLS.LHA", {"A", "./TOOLS.LHA", host}},
      {"GAME.SDN", {}},
      {"GAME.LZH", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    // Runs accumulate, and each case expects one run at most.
    recorder_->ClearRuns();
    kv::WorkQueue.buffer.EntryName = c.archive;
    kv::AddFileToArchive();
    const std::vector<RecordedRun> runs = recorder_->Runs();
    if (c.args.empty()) {
      EXPECT_TRUE(runs.empty());
      continue;
    }
    ASSERT_EQ(1u, runs.size());
    EXPECT_EQ("SWAP", runs[0].run);
    EXPECT_EQ(c.args, runs[0].args);
  }
}

// A failed add leaves the archive without the file; the step line (one line under "/BATCH") says
// which archive, which file and how the archiver ended.
TEST_F(ArchiverCommandsTest, AFailedAddIsSaid) {
  kv::CON.ADDFILE = "C:\\ADD\\AD.TXT";
  kv::WorkQueue.buffer.EntryName = "TOOLS.ARJ";
  struct Case {
    const char* name;
    int exit_code;
    bool killed;
    const char* reason;  // "" when nothing is said
  };
  const Case cases[] = {
      {"added", 0, false, ""},
      {"archiver failed", 4, false, "exit code 4"},
      {"archiver killed", 0, true, "ended by a signal"},
  };
  // The message gives the added file twice, as its DOS name and, in parentheses, as its host path.
  const std::string added = "C:\\ADD\\AD.TXT (" + drives_->Host('C', "ADD/AD.TXT") + ")";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both settings are made in every case, since the recorder is shared by all. The killed case
    // has exit code 0, so the signal has to be noticed apart from the exit code.
    recorder_->SetExitCode(c.exit_code);
    recorder_->SetKilledBySignal(c.killed);
    UseSettings({"PATH=C:\\BIN", "/BATCH"});
    testing::internal::CaptureStderr();
    kv::AddFileToArchive();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, *c.reason ? "TOOLS.ARJ: adding " + added + " failed: " + c.reason + "\n" : "");
  }
}

// The real arj takes the command lines as they are built: the description goes in and comes out again.
TEST_F(ArchiverCommandsTest, RealArjAddsAndExtractsTheDescription) {
  drives_->MakeDir('C', "REAL");
  std::filesystem::create_symlink("/usr/bin/arj", drives_->Host('C', "REAL/arj"));
  UseSettings({"PATH=C:\\REAL"});
  drives_->WriteFile('C', "UP/README.TXT", "Read me\r\n");
  ASSERT_EQ(0, RunIn(drives_->Host('C', "UP"), "rm -f TOOLS.ARJ && arj a tools.arj README.TXT && rm README.TXT"));
  SetDescription({"A fine tool", "", "  for everyone"});
  kv::WorkQueue.buffer.EntryName = "TOOLS.ARJ";
  kv::AddDizToArchive();
  // The added file is gone from the directory, so the text read at the end can only come out of
  // the archive.
  EXPECT_FALSE(Exists("UP/FILE_ID.DIZ"));
  EXPECT_EQ(1, kv::FindFileInArjArchive("TOOLS.ARJ", "FILE_ID.DIZ"));
  kv::UnarchiveFile("TOOLS.ARJ     ");
  // Still 0: the plain run succeeded, so no swapping run was needed.
  EXPECT_EQ(0, kv::UseSwappingRun);
  EXPECT_EQ("A fine tool\r\n\r\n  for everyone\r\n", Read("UP/FILE_ID.DIZ"));
}

// The cap holds for extractions only: an archive grows past it when a large file is added.
TEST_F(ArchiverCommandsTest, AddsAreNotHeldToTheExtractionCap) {
  drives_->MakeDir('C', "REAL");
  std::filesystem::create_symlink("/usr/bin/arj", drives_->Host('C', "REAL/arj"));
  UseSettings({"PATH=C:\\REAL"});
  std::string noise(2 * rt::kExtractionFileCap, '\0');
  uint32_t state = 12345;
  // Pseudo-random bytes that hardly compress, so the archive ends up about as large as its input.
  // The start value is fixed, which makes the data the same in every run; the unsigned arithmetic
  // wraps by definition.
  for (char& c : noise) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
  drives_->WriteFile('C', "ADD/BIG.DAT", noise);
  ASSERT_EQ(0, RunIn(drives_->Host('C', "UP"), "rm -f TOOLS.ARJ"));
  kv::CON.ADDFILE = "C:\\ADD\\BIG.DAT";
  kv::WorkQueue.buffer.EntryName = "TOOLS.ARJ";
  kv::AddFileToArchive();
  EXPECT_EQ(0, rt::LastRunResult());
  // noise is twice the extraction cap, so an archive larger than noise cannot have been cut off at
  // the cap.
  EXPECT_GT(std::filesystem::file_size(drives_->Host('C', "UP/TOOLS.ARJ")), noise.size());
}

}  // namespace
}  // namespace kvtest
