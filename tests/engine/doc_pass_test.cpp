// Tests of the documentation pass: its batch file, golden runs over real archives under kvcmd, and its safety.
#include "engine/doc_pass.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/processing_run.h"
#include "runtime/dos_view.h"
#include "runtime/ui/session.h"
#include "app/archiver_detect.h"
#include "tests/support/archive_maker.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/host_file.h"

namespace kvtest {
namespace {

namespace fs = std::filesystem;

// The expected file tests/fixtures/docpass/NAME.
std::string DocGolden(const std::string& name) {
  return ReadHostFile(std::string(KV_SOURCE_DIR) + "/tests/fixtures/docpass/" + name);
}

// A recording terminal that also keeps every text shown on the debug line (row 25).
class DebugRowTerminal : public RecordingTerminal {
 public:
  void Present(const rt::ui::Screen& screen) override {
    RecordingTerminal::Present(screen);
    const std::string debug = Trimmed(screen.RowText(25));
    if (!debug.empty() && (debug_lines.empty() || debug_lines.back() != debug)) debug_lines.push_back(debug);
  }
  std::vector<std::string> debug_lines;
};

class DocPassTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(InstallPrograms(*drives_, 'C')) << "build the pkzip, pkunzip, lha and kvcmd targets";
    // The drive map goes to the children in DRIVE_C and DRIVE_D, so that kvcmd sees the same drives.
    settings_ = {"/BATCH", "PATH=C:\\BIN", "COMSPEC=C:\\BIN\\KVCMD", "DRIVE_C=" + drives_->Root('C'),
                 "DRIVE_D=" + drives_->Root('D')};
    UseSettings(settings_);
    kv::DetectArchiversOnPath();
    kv::CON.CHECKDOC = 1;
    kv::CON.INCLNOTFOUND = 0;
  }

  void Archive(const std::string& name, Packer packer, const ArchiveMembers& members) const {
    ASSERT_TRUE(MakeArchive(*drives_, 'C', "UP/" + name, packer, members)) << name;
  }

  // A COMSPEC that keeps a copy of the batch file and its arguments on D: and runs nothing.
  void RecordingInterpreter() {
    const std::string script = drives_->Host('D', "record.sh");
    drives_->WriteFile('D', "record.sh",
                       "#!/bin/sh\ncp KVTEMP.BAT '" + drives_->Host('D', "seen.bat") + "'\necho \"$@\" > '" +
                           drives_->Host('D', "seen.args") + "'\n");
    fs::permissions(script, fs::perms::owner_all);
    for (std::string& item : settings_)
      if (item.starts_with("COMSPEC=")) item = "COMSPEC=" + script;
    UseSettings(settings_);
  }
  bool InterpreterRan() const { return drives_->HostExists('D', "seen.args"); }

  // The names in a directory of C:, upper-cased and sorted.
  std::vector<std::string> Names(const std::string& dir) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(drives_->Host('C', dir))) {
      std::string name = entry.path().filename().string();
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::vector<std::string> DescriptionLines() const {
    std::vector<std::string> lines;
    for (const kv::DescriptionLineEntry& entry : kv::DescriptionLineQueue.Entries())
      lines.emplace_back(entry.DescriptionLine.clipped());
    return lines;
  }

  // Runs ExtractDocAsDiz for the named file of C:\UP, as the pass does in the processing directory.
  void ExtractFrom(const std::string& dos_name) {
    ASSERT_TRUE(rt::Dos().ChangeDirectory("C:\\UP"));
    kv::WorkQueue.buffer = kv::WorkEntry{};
    kv::WorkQueue.buffer.EntryName = dos_name;
    kv::DescriptionLineQueue.Free();
    kv::ExtractDocAsDiz(run_);
  }

  std::vector<std::string> settings_;
};

// The batch file byte for byte for each archive kind: the extract line of the kind (ARJ for .SDN,
// LHA for .LZH), the archive's own base name on lines 15 and 17, CR LF, the blank before SET kept.
TEST_F(DocPassTest, WritesTheBatchFileOfEachKindLineForLine) {
  struct Case {
    const char* entry;
    const char* golden;
  };
  const Case cases[] = {{"README.ZIP", "readme_zip.bat"}, {"GAME.SDN", "game_sdn.bat"}, {"GAME.LZH", "game_lzh.bat"}};
  kv::ZipExtractCommand = "PKUNZIP";
  kv::ArjExtractCommand = "ARJ E ";
  kv::LhaExtractCommand = "LHA E ";
  RecordingInterpreter();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    fs::remove(drives_->Host('D', "seen.bat"));
    ExtractFrom(c.entry);
    EXPECT_EQ(DocGolden(c.golden), drives_->ReadFile('D', "seen.bat"));
    EXPECT_EQ("/C KVTEMP.BAT\n", drives_->ReadFile('D', "seen.args"));
    EXPECT_EQ(std::vector<std::string>{}, Names("UP")) << "KVTEMP.BAT is removed after the run";
    EXPECT_EQ("KVTEMP.BAT", kv::OutFileName.str());
    EXPECT_EQ("FILE_ID.DIZ", kv::WorkTextFileName.str());
  }
}

// A whole run of pass 4 alone over real archives under kvcmd: the order of preference of the
// documents, a FILE_ID.DIZ used only when nothing else matched, several matches joined by COPY,
// archives without documents and files of no archive kind left where they are.
TEST_F(DocPassTest, DescribesRealArchivesFromTheirPreferredDocument) {
  Archive("TOOLS.ZIP", Packer::kZip,
          {{"TOOLS.DOC", DosText({"The manual of the tools"})},
           {"README.1ST", DosText({"Read this first: tools for the sysop"})}});
  Archive("GAME.SDN", Packer::kArj,
          {{"ORDER.TXT", DosText({"How to order"})}, {"GAME.DOC", DosText({"A game packed by arj as SDN"})}});
  Archive("GAME.LZH", Packer::kLha,
          {{"NEWS.TXT", DosText({"What is new"})}, {"README.NOW", DosText({"A game packed by lha as LZH"})}});
  Archive("DIZONLY.ZIP", Packer::kZip,
          {{"PROGRAM.EXE", "MZ not a document"}, {"FILE_ID.DIZ", DosText({"Only the FILE_ID.DIZ describes me"})}});
  Archive("BOTH.ARJ", Packer::kArj,
          {{"FILE_ID.DIZ", DosText({"The FILE_ID.DIZ loses"})}, {"NOTES.TXT", DosText({"The notes win"})}});
  Archive("JOINED.ZIP", Packer::kZip,
          {{"PART1.1ST", DosText({"First part,"})}, {"PART2.1ST", DosText({"second part"})}});
  Archive("NODOCS.ZIP", Packer::kZip, {{"PROGRAM.EXE", "MZ not a document"}});
  drives_->WriteFile('C', "UP/NOTES.TXT", DosText({"A loose text file"}));

  kv::RunProcessing();

  EXPECT_EQ(DocGolden("real_archives.bbs"), Read("FILES/FILES.BBS"));
  EXPECT_EQ((std::vector<std::string>{"NODOCS.ZIP", "NOTES.TXT"}), Names("UP"))
      << "no KVTEMP.BAT, FILE_ID.DIZ or KVTMP$$$.$$$ is left behind";
  EXPECT_EQ((std::vector<std::string>{"BIN", "DATA", "FILES", "UP"}), Names(""));
}

// arj matches names with regard to letter case; documents stored in lower case are found all the same.
TEST_F(DocPassTest, ArjDocumentsInLowerCaseAreFound) {
  struct Case {
    const char* what;
    ArchiveMembers members;
    std::vector<std::string> description;
  };
  const Case cases[] = {
      {"a lower-case readme.txt", {{"program.exe", "MZ"}, {"readme.txt", DosText({"Read me in lower case"})}},
       {"Read me in lower case"}},
      {"only a lower-case file_id.diz", {{"program.exe", "MZ"}, {"file_id.diz", DosText({"The diz in lower case"})}},
       {"The diz in lower case"}},
      {"a mixed-case document beside an upper-case one",
       {{"Order.Txt", DosText({"How to order"})}, {"GAME.DOC", DosText({"The game"})}}, {"The game"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Archive("LOWER.ARJ", Packer::kArj, c.members);
    ExtractFrom("LOWER.ARJ");
    EXPECT_EQ(c.description, DescriptionLines());
    EXPECT_EQ((std::vector<std::string>{"LOWER.ARJ"}), Names("UP")) << "nothing left behind";
    fs::remove(drives_->Host('C', "UP/LOWER.ARJ"));
  }
}

TEST_F(DocPassTest, ALongDocumentGivesAtMostThreeTimesMaxLinesPlusOne) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 40; ++i) lines.push_back("Line " + std::to_string(i));
  Archive("LONG.ZIP", Packer::kZip, {{"LONG.TXT", DosText(lines)}});
  kv::CON.MAXLINES = 3;
  ExtractFrom("LONG.ZIP");
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 10), DescriptionLines());
  EXPECT_EQ((std::vector<std::string>{"LONG.ZIP"}), Names("UP"));
}

// No kind: no batch file is written, the interpreter never starts, a FILE_ID.DIZ stays.
TEST_F(DocPassTest, ANameOfNoArchiveKindIsSkipped) {
  RecordingInterpreter();
  for (const char* name : {"NOTES.TXT", "GAME.zip", "ZIPFILE", "PICTURE.GIF"}) {
    SCOPED_TRACE(name);
    drives_->WriteFile('C', "UP/FILE_ID.DIZ", DosText({"Somebody else's description"}));
    ExtractFrom(name);
    EXPECT_FALSE(InterpreterRan());
    EXPECT_EQ(0u, kv::DescriptionLineQueue.Count());
    EXPECT_EQ((std::vector<std::string>{"FILE_ID.DIZ"}), Names("UP"));
  }
}

// A FILE_ID.DIZ that cannot be removed beforehand would be read back as the archive's description
// (or, as here, a directory of that name would take the copies): the archive is left alone.
TEST_F(DocPassTest, AFileIdDizThatCannotBeRemovedSkipsTheArchive) {
  Archive("TOOLS.ZIP", Packer::kZip, {{"README.1ST", DosText({"Read this first"})}});
  drives_->MakeDir('C', "UP/FILE_ID.DIZ");
  RecordingInterpreter();
  ExtractFrom("TOOLS.ZIP");
  EXPECT_FALSE(InterpreterRan());
  EXPECT_EQ(0u, kv::DescriptionLineQueue.Count());
  EXPECT_EQ((std::vector<std::string>{"FILE_ID.DIZ", "TOOLS.ZIP"}), Names("UP"));
  EXPECT_TRUE(fs::is_empty(drives_->Host('C', "UP/FILE_ID.DIZ")));
}

// A file named KVTMP$$$.$$$ lets neither MD nor CD succeed: the batch file must end there, before
// it unpacks into the processing directory, copies there, or deletes "*.*" there and in its parent.
TEST_F(DocPassTest, AScratchDirectoryThatCannotBeMadeStopsTheBatchFile) {
  Archive("TOOLS.ZIP", Packer::kZip, {{"README.1ST", DosText({"Read this first"})}, {"KEEP.TXT", "archived"}});
  drives_->WriteFile('C', "UP/KVTMP$$$.$$$", "a file in the way");
  drives_->WriteFile('C', "UP/KEEP.TXT", "an upload that must stay");
  drives_->WriteFile('C', "PARENT.TXT", "a file in the parent directory");
  const std::string archive = Read("UP/TOOLS.ZIP");

  ExtractFrom("TOOLS.ZIP");

  EXPECT_EQ(0u, kv::DescriptionLineQueue.Count());
  EXPECT_EQ((std::vector<std::string>{"KEEP.TXT", "KVTMP$$$.$$$", "TOOLS.ZIP"}), Names("UP"));
  EXPECT_EQ("an upload that must stay", Read("UP/KEEP.TXT"));
  EXPECT_EQ("a file in the way", Read("UP/KVTMP$$$.$$$"));
  EXPECT_EQ(archive, Read("UP/TOOLS.ZIP"));
  EXPECT_EQ("a file in the parent directory", Read("PARENT.TXT"));
}

// A scratch directory that is a link (here to the processing directory itself) would have the
// batch file unpack there and delete "*.*" there: the batch file is not run at all.
TEST_F(DocPassTest, AScratchDirectoryThatIsALinkIsNotUsed) {
  Archive("TOOLS.ZIP", Packer::kZip, {{"README.1ST", DosText({"Read this first"})}});
  drives_->WriteFile('C', "UP/KEEP.TXT", "an upload that must stay");
  fs::create_directory_symlink(".", drives_->Host('C', "UP/KVTMP$$$.$$$"));
  const std::string archive = Read("UP/TOOLS.ZIP");

  ExtractFrom("TOOLS.ZIP");

  EXPECT_EQ(0u, kv::DescriptionLineQueue.Count());
  EXPECT_EQ((std::vector<std::string>{"KEEP.TXT", "KVTMP$$$.$$$", "TOOLS.ZIP"}), Names("UP"));
  EXPECT_EQ("an upload that must stay", Read("UP/KEEP.TXT"));
  EXPECT_EQ(archive, Read("UP/TOOLS.ZIP"));
  EXPECT_TRUE(SawStepLine("KVTMP$$$.$$$ is a link")) << "the operator learns why";
}

// arj writes member names as stored, also ones DOS cannot show (READ.ME.TXT, README.first): DEL
// "*.*" cannot see them, so the scratch directory that the run made goes with what is left in it.
TEST_F(DocPassTest, MembersDosCannotShowLeaveNoScratchDirectory) {
  Archive("DOTS.ARJ", Packer::kArj,
          {{"READ.ME.TXT", DosText({"Two dots"})}, {"README.first", DosText({"A long extension"})},
           {"NOTES.TXT", DosText({"The notes"})}});
  ExtractFrom("DOTS.ARJ");
  EXPECT_EQ((std::vector<std::string>{"The notes"}), DescriptionLines());
  EXPECT_EQ((std::vector<std::string>{"DOTS.ARJ"}), Names("UP"));
}

// A run killed during this pass leaves its scratch directory with another archive's documents:
// they never describe the next archive, and the directory goes with them.
TEST_F(DocPassTest, WhatAnEarlierRunLeftInTheScratchDirectoryDescribesNothing) {
  Archive("ZZTOP.ZIP", Packer::kZip, {{"INFO.TXT", DosText({"The information of ZZTOP"})}});
  drives_->WriteFile('C', "UP/KVTMP$$$.$$$/README.TXT", DosText({"Left over from an earlier run"}));
  drives_->WriteFile('C', "UP/KVTMP$$$.$$$/LEFT.1ST", DosText({"Also left over"}));
  drives_->WriteFile('C', "UP/KVTMP$$$.$$$/SUB/DEEP.TXT", DosText({"Left in a subdirectory"}));
  ExtractFrom("ZZTOP.ZIP");
  EXPECT_EQ((std::vector<std::string>{"The information of ZZTOP"}), DescriptionLines());
  EXPECT_EQ((std::vector<std::string>{"ZZTOP.ZIP"}), Names("UP"));
}

// Left-overs that cannot be removed would be copied in place of the archive's documents. The
// directory holding them admits no removal, and root works as an ordinary user here.
TEST_F(DocPassTest, AScratchDirectoryThatCannotBeEmptiedIsNotUsed) {
  Archive("ZZTOP.ZIP", Packer::kZip, {{"INFO.TXT", DosText({"The information of ZZTOP"})}});
  drives_->WriteFile('C', "UP/KVTMP$$$.$$$/LOCKED/README.TXT", DosText({"Left over from an earlier run"}));
  const std::string locked = drives_->Host('C', "UP/KVTMP$$$.$$$/LOCKED");
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                              fs::perms::others_exec);
  RecordingInterpreter();
  const int result = RunInChild(
      [this] {
        ExtractFrom("ZZTOP.ZIP");
        if (kv::DescriptionLineQueue.Count() != 0) return 1;
        return SawStepLine("KVTMP$$$.$$$ cannot be emptied, documents not unpacked") ? 0 : 2;
      },
      true);
  fs::permissions(locked, fs::perms::owner_all);
  EXPECT_EQ(0, result);
  EXPECT_FALSE(InterpreterRan());
  EXPECT_TRUE(drives_->HostExists('C', "UP/KVTMP$$$.$$$/LOCKED/README.TXT"));
}

// A batch file cut short (here by a file-size limit) is never run: its first lines alone would
// make the scratch directory, unpack into it, and leave it behind.
TEST_F(DocPassTest, ABatchFileNotWrittenInFullNeverRuns) {
  Archive("TOOLS.ZIP", Packer::kZip, {{"README.1ST", DosText({"Read this first"})}});
  RecordingInterpreter();
  const int result = RunInChild([this] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{150, 150};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    ExtractFrom("TOOLS.ZIP");
    return kv::DescriptionLineQueue.Count() == 0 ? 0 : 1;
  });
  EXPECT_EQ(0, result);
  EXPECT_FALSE(InterpreterRan());
  EXPECT_EQ((std::vector<std::string>{"TOOLS.ZIP"}), Names("UP"));
}

// With "/DEBUG" both steps show on the debug line, and the pass waits for no key.
TEST_F(DocPassTest, DebugShowsTheUnarchivingStepsWithoutAWait) {
  auto terminal = std::make_unique<DebugRowTerminal>();
  DebugRowTerminal* debug_terminal = terminal.get();
  rt::ui::StartSession(std::move(terminal));
  terminal_ = debug_terminal;
  settings_.push_back("/DEBUG");
  UseSettings(settings_);
  Archive("TOOLS.ZIP", Packer::kZip, {{"README.1ST", DosText({"Read this first"})}});
  ExtractFrom("TOOLS.ZIP");
  EXPECT_EQ((std::vector<std::string>{"Unarchiving file using " + kv::ZipExtractCommand.str(), "Done unarchiving file"}),
            debug_terminal->debug_lines);
  EXPECT_TRUE(debug_terminal->waits.empty());
  EXPECT_EQ((std::vector<std::string>{"Read this first"}), DescriptionLines());
}

}  // namespace
}  // namespace kvtest
