// kvcmd: each command, joining COPY, GOTO, "ECHO Y | DEL *.*", a failing CD ending the batch, KVTEMP.BAT runs.
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/archive_maker.h"
#include "tests/tools/tool_runner.h"

namespace {

using kvtest::RunTool;
using kvtest::ScratchDir;

// Each test gets its own fixture object and so its own scratch directory. A test writes files,
// runs one or more batches through Batch and then checks the printed text, the exit code and what
// is left on disk. Files stay between Batch calls of one test, while the current directory, ECHO
// state and SET variables do not, since each call starts a new kvcmd.
class KvcmdTest : public ::testing::Test {
 protected:
  // Writes RUN.BAT into the scratch directory and runs "kvcmd /C RUN.BAT" there.
  kvtest::RunResult Batch(const std::vector<std::string>& lines, std::string_view input = {}) {
    // RUN.BAT is overwritten by each call and stays behind, which is why exact listings of the
    // scratch root below include it.
    dir.Write("RUN.BAT", kvtest::DosText(lines));
    return RunTool("kvcmd", {"/C", "RUN.BAT"}, dir.path(), input);
  }
  ScratchDir dir;
};

TEST_F(KvcmdTest, EchoForms) {
  // Output is compared whole, so a stray prompt or blank line fails the case. A bare ECHO reports
  // the state, "ECHO." prints an empty line, and %PATH% comes out as typed although the
  // environment holds a PATH.
  struct Case {
    std::vector<std::string> lines;
    const char* output;
  } cases[] = {
      {{"@ECHO OFF", "ECHO one two"}, "one two\n"},
      {{"@ECHO OFF", "ECHO."}, "\n"},
      {{"@ECHO OFF", "ECHO"}, "ECHO is off\n"},
      {{"@ECHO OFF", "ECHO %PATH%"}, "%PATH%\n"},
      {{"@echo off", "@ECHO quiet", "REM nothing"}, "quiet\n"},
      {{"@ECHO OFF", "CLS", "ECHO after"}, "after\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.back());
    kvtest::RunResult run = Batch(c.lines);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.output, c.output);
  }
  // Without ECHO OFF the line itself is printed behind a prompt ending in ">", then its output.
  // The search starts at ">" and leaves the rest of the prompt open.
  kvtest::RunResult echoed = Batch({"ECHO shown"});
  EXPECT_NE(echoed.output.find(">ECHO shown\nshown\n"), std::string::npos) << echoed.output;
  // The command after /C may be spread over several arguments and need not be a batch file.
  EXPECT_EQ(RunTool("kvcmd", {"/C", "ECHO", "direct"}, dir.path()).output, "direct\n");
}

TEST_F(KvcmdTest, DirectoryCommands) {
  // "CD newdir" must find NEWDIR whatever the case, and the bare CD then prints the current
  // directory. "CD..", without a space, goes back up, so NEWDIR\INNER in the last line resolves
  // from the scratch root again.
  kvtest::RunResult run = Batch({"@ECHO OFF", "MD NEWDIR", "CD newdir", "CD", "MD INNER", "CD..", "RD NEWDIR\\INNER"});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("\\NEWDIR\n"), std::string::npos) << run.output;
  EXPECT_TRUE(dir.List("NEWDIR").empty());
  // The first RD succeeds because INNER is already gone and NEWDIR is empty. The second finds no
  // such directory and gives the message.
  run = Batch({"@ECHO OFF", "RD NEWDIR", "RD NEWDIR"});
  EXPECT_NE(run.output.find("Invalid path, not directory,"), std::string::npos);
  EXPECT_FALSE(dir.Exists("NEWDIR"));
  // Batch writes RUN.BAT before kvcmd starts, so the name is already taken by a file and MD has to
  // fail.
  EXPECT_NE(Batch({"@ECHO OFF", "MD RUN.BAT"}).output.find("Unable to create directory"), std::string::npos);
}

TEST_F(KvcmdTest, FailingCdEndsTheBatchBeforeItTouchesAnything) {
  // A plain file holds the name, so MD cannot make the directory and CD cannot enter it. If the
  // batch went on, DEL would run in the scratch root with its question already answered by the
  // pipe, and UPLOAD.ZIP would be lost.
  dir.Write("KVTMP$$$.$$$", "a file where the scratch directory should be");
  dir.Write("UPLOAD.ZIP", "precious");
  kvtest::RunResult run = Batch({"ECHO OFF", "MD KVTMP$$$.$$$", "CD KVTMP$$$.$$$", "ECHO Y | DEL *.*", "ECHO after"});
  EXPECT_NE(run.output.find("Invalid directory"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("after"), std::string::npos) << run.output;
  EXPECT_NE(run.exit_code, 0);
  // The exact listing shows that DEL never ran; the missing "after" alone would only show that the
  // last line was not reached.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"KVTMP$$$.$$$", "RUN.BAT", "UPLOAD.ZIP"}));
}

TEST_F(KvcmdTest, DeleteWithWildcardsAndConfirmation) {
  dir.Write("WORK/A.TXT", "a");
  dir.Write("WORK/B.TXT", "b");
  dir.Write("WORK/C.DOC", "c");
  // The CD lasts for this run only, so every batch in this test repeats it. A pattern such as
  // *.TXT deletes without asking; only *.* is shown to need an answer here.
  Batch({"@ECHO OFF", "CD WORK", "DEL *.TXT"});
  EXPECT_EQ(dir.List("WORK"), (std::vector<std::string>{"C.DOC"}));
  dir.Write("WORK/D.ME", "d");

  kvtest::RunResult refused = Batch({"@ECHO OFF", "CD WORK", "DEL *.*"}, "N\r\n");
  EXPECT_NE(refused.output.find("All files in directory will be deleted!"), std::string::npos);
  EXPECT_EQ(dir.List("WORK"), (std::vector<std::string>{"C.DOC", "D.ME"}));
  // With empty input the question meets the end of input, which has to count as a refusal.
  Batch({"@ECHO OFF", "CD WORK", "DEL *.*"});  // no answer at all
  EXPECT_EQ(dir.List("WORK").size(), 2u);

  // Here the answer comes from the left side of the pipe and not from the input of kvcmd, which is
  // empty.
  kvtest::RunResult piped = Batch({"@ECHO OFF", "CD WORK", "ECHO Y | DEL *.*"});
  EXPECT_TRUE(dir.List("WORK").empty()) << piped.output;
  EXPECT_NE(Batch({"@ECHO OFF", "DEL NONE.TXT"}).output.find("File not found"), std::string::npos);
}

TEST_F(KvcmdTest, IfExistAndGoto) {
  dir.Write("THERE.TXT", "x");
  // The exact output tells which lines ran. With no *.DOC present the GOTO is passed over, "none"
  // is printed, the label line does nothing and "found" follows. "GOTO done" reaches :DONE, so
  // labels ignore case, and an unknown label ends the batch before "after".
  struct Case {
    std::vector<std::string> lines;
    const char* output;
  } cases[] = {
      {{"@ECHO OFF", "IF EXIST *.TXT GOTO FOUND", "ECHO none", ":FOUND", "ECHO found"}, "found\n"},
      {{"@ECHO OFF", "IF EXIST *.DOC GOTO FOUND", "ECHO none", ":FOUND", "ECHO found"}, "none\nfound\n"},
      {{"@ECHO OFF", "IF NOT EXIST there.txt ECHO missing", "IF EXIST there.txt ECHO present"}, "present\n"},
      {{"@ECHO OFF", "IF NOT EXIST *.DOC ECHO no doc"}, "no doc\n"},
      {{"@ECHO OFF", "GOTO done", "ECHO skipped", ":DONE"}, ""},
      {{"@ECHO OFF", "GOTO NOWHERE", "ECHO after"}, "Label not found\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[1]);
    EXPECT_EQ(Batch(c.lines).output, c.output);
  }
}

TEST_F(KvcmdTest, CopyJoinsSeveralSourcesIntoOneTarget) {
  // B.1ST is written before A.1ST, yet the joined file starts with "first", so the order follows
  // the names and not the order of creation.
  dir.Write("WORK/B.1ST", "second\r\n");
  // The byte 0x1A ends a text file when files are joined, so A.1ST gives only "first\r\n", without
  // the byte itself. Copying one file to one target keeps that byte and all after it, as
  // SINGLE.DOC shows.
  dir.Write("WORK/A.1ST", "first\r\n\x1a junk after the end of text");
  dir.Write("WORK/C.DOC", "binary\x1a kept");
  kvtest::RunResult run = Batch({"@ECHO OFF", "CD WORK", "COPY *.1ST ..\\FILE_ID.DIZ", "COPY C.DOC ..\\SINGLE.DOC"});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(dir.Read("FILE_ID.DIZ"), "first\r\nsecond\r\n");
  EXPECT_EQ(dir.Read("SINGLE.DOC"), "binary\x1a kept");

  // The "+" form joins by the same rule: "first\r\n" from A.1ST and "binary" from C.DOC, each cut
  // at its 0x1A.
  Batch({"@ECHO OFF", "CD WORK", "COPY A.1ST+C.DOC JOINED.TXT"});
  EXPECT_EQ(dir.Read("WORK/JOINED.TXT"), "first\r\nbinary");
  // When the target is a directory, the matches are copied one by one under their own names and
  // not joined.
  Batch({"@ECHO OFF", "MD INTO", "COPY WORK\\*.1ST INTO"});
  EXPECT_EQ(dir.List("INTO"), (std::vector<std::string>{"A.1ST", "B.1ST"}));
}

TEST_F(KvcmdTest, CopyFindsNothingAndCreatesNothing) {
  // A COPY without a match must not leave an empty target. The batch from TempBatch tests for
  // FILE_ID.DIZ after each COPY and would stop at the first pattern otherwise.
  kvtest::RunResult run = Batch({"@ECHO OFF", "COPY *.1ST FILE_ID.DIZ"});
  EXPECT_NE(run.output.find("File not found - *.1ST"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("0 file(s) copied"), std::string::npos);
  EXPECT_FALSE(dir.Exists("FILE_ID.DIZ"));
}

TEST_F(KvcmdTest, CopyAsksBeforeReplacingUnlessCopycmdSaysYes) {
  dir.Write("NEW.TXT", "new");
  // The result is the content of OLD.TXT afterwards: "old" means the copy was refused. End of
  // input counts as no, /Y on the line or in COPYCMD skips the question, and /-Y on the line wins
  // over COPYCMD. The space before SET must not matter.
  struct Case {
    std::vector<std::string> lines;
    const char* input;
    const char* result;
  } cases[] = {
      {{"@ECHO OFF", "COPY NEW.TXT OLD.TXT"}, "", "old"},
      {{"@ECHO OFF", "COPY NEW.TXT OLD.TXT"}, "n\n", "old"},
      {{"@ECHO OFF", "COPY NEW.TXT OLD.TXT"}, "y\n", "new"},
      {{"@ECHO OFF", "COPY NEW.TXT OLD.TXT /Y"}, "", "new"},
      {{"@ECHO OFF", " SET COPYCMD=/Y", "COPY NEW.TXT OLD.TXT"}, "", "new"},
      {{"@ECHO OFF", "SET COPYCMD=/Y", "COPY NEW.TXT OLD.TXT /-Y"}, "", "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.back() + " after " + c.lines[c.lines.size() - 2]);
    // Rewritten for each case, because an earlier one may have replaced it with "new".
    dir.Write("OLD.TXT", "old");
    Batch(c.lines, c.input);
    EXPECT_EQ(dir.Read("OLD.TXT"), c.result);
  }
}

TEST_F(KvcmdTest, ExternalProgramsAndThePrompt) {
  // PKUNZIP is found through the PATH that RunTool sets, and TOOLS.ZIP must match tools.zip on
  // disk.
  kvtest::MakeZip(dir.Path("tools.zip"), {{"FILE_ID.DIZ", "from the archive"}});
  kvtest::RunResult run = RunTool("kvcmd", {"/C", "PKUNZIP", "-O", "TOOLS.ZIP"}, dir.path());
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(dir.Read("FILE_ID.DIZ"), "from the archive");
  run = RunTool("kvcmd", {"/C", "NOSUCH.EXE"}, dir.path());
  EXPECT_NE(run.output.find("Bad command or file name"), std::string::npos);
  EXPECT_NE(run.exit_code, 0);

  // Under a drive map that holds neither program, a host path runs as one found on the PATH does.
  const std::string drive = "DRIVE_C=" + dir.path();
  ::unlink(dir.Path("FILE_ID.DIZ").c_str());
  dir.Write("HOST.BAT", kvtest::DosText({"@ECHO OFF", kvtest::ToolsDirectory() + "/pkunzip -O TOOLS.ZIP"}));
  // The drive map goes in as the first argument, before /C, since the environment made by RunTool
  // holds no DRIVE_x. FILE_ID.DIZ was unlinked above, so reading it back proves that this run
  // extracted it.
  run = RunTool("kvcmd", {drive, "/C", "HOST.BAT"}, dir.path());
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(dir.Read("FILE_ID.DIZ"), "from the archive");
  run = RunTool("kvcmd", {drive, "/C", kvtest::ToolsDirectory() + "/nosuch"}, dir.path());
  EXPECT_NE(run.output.find("Bad command or file name"), std::string::npos) << run.output;
  EXPECT_NE(run.exit_code, 0);

  // Without arguments kvcmd reads commands from its standard input. EXIT ends it with code 0, so
  // the line after it must leave no trace in the output.
  run = RunTool("kvcmd", {}, dir.path(), "ECHO typed\nEXIT\nECHO never\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.output.find("typed\n"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("never"), std::string::npos) << run.output;
}

// The documentation pass's batch file for an archive, with its extract line.
std::vector<std::string> TempBatch(const std::string& extract_line, const std::string& base_name) {
  // The batch enters a scratch directory, extracts there and deletes the old description. Then it
  // tries one COPY per pattern in falling priority, and the IF EXIST after each jumps to DONE once
  // a description exists. Without the early DEL the first such test would find the old file.
  // base_name ends in its dot: "TOOLS." gives TOOLS.DOC and TOOLS.TXT. DONE empties the directory
  // before RD, which needs it empty.
  return {"ECHO OFF", "CLS", "MD KVTMP$$$.$$$", "CD KVTMP$$$.$$$", extract_line, " SET COPYCMD=/Y",
          "DEL ..\\FILE_ID.DIZ", "IF NOT EXIST *.* GOTO DONE", "COPY *.1ST ..\\FILE_ID.DIZ",
          "IF EXIST ..\\FILE_ID.DIZ GOTO DONE", "COPY *.ID ..\\FILE_ID.DIZ", "IF EXIST ..\\FILE_ID.DIZ GOTO DONE",
          "COPY *.SDI ..\\FILE_ID.DIZ", "IF EXIST ..\\FILE_ID.DIZ GOTO DONE",
          "COPY " + base_name + "DOC ..\\FILE_ID.DIZ", "IF EXIST ..\\FILE_ID.DIZ GOTO DONE",
          "COPY " + base_name + "TXT ..\\FILE_ID.DIZ", "IF EXIST ..\\FILE_ID.DIZ GOTO DONE",
          "COPY *.ME ..\\FILE_ID.DIZ", "IF EXIST ..\\FILE_ID.DIZ GOTO DONE", "COPY READ*.* ..\\FILE_ID.DIZ",
          "IF EXIST ..\\FILE_ID.DIZ GOTO DONE", "COPY *.DOC ..\\FILE_ID.DIZ", "IF EXIST ..\\FILE_ID.DIZ GOTO DONE",
          "COPY *.TXT ..\\FILE_ID.DIZ", "IF EXIST ..\\FILE_ID.DIZ GOTO DONE", "COPY *.* ..\\FILE_ID.DIZ",
          "IF EXIST ..\\FILE_ID.DIZ GOTO DONE", ":DONE", "ECHO Y | DEL *.*", "CD ..", "RD KVTMP$$$.$$$"};
}

// The leading space separates the list from the archive name it is appended to.
const char kDocPatterns[] = " *.1ST *.ME *.DOC *.TXT READ*.* *.SDI FILE_ID.DIZ";

TEST_F(KvcmdTest, DocumentationBatchFilesFindTheFirstPatternThatMatches) {
  // For READ.ME and tools.doc, the *.1ST, *.ID and *.SDI lines find nothing, then TOOLS.DOC
  // matches whatever its case and ends the search before *.ME is tried. FILE_ID.DIZ is reached
  // only by the last COPY, *.*.
  struct Case {
    const char* what;
    kvtest::ArchiveFiles files;
    const char* description;  // nullptr: no FILE_ID.DIZ made
  } cases[] = {
      {"*.1ST before the archive's own DOC", {{"TOOLS.DOC", "tools doc"}, {"README.1ST", "readme first"}}, "readme first"},
      {"own base name DOC before *.ME", {{"READ.ME", "read me"}, {"tools.doc", "tools doc"}}, "tools doc"},
      {"READ*.* before other DOC files", {{"OTHER.DOC", "other"}, {"README", "plain readme"}}, "plain readme"},
      {"FILE_ID.DIZ only when nothing else matched", {{"FILE_ID.DIZ", "the diz"}, {"PROG.EXE", "MZ"}}, "the diz"},
      {"two first-pattern files are joined", {{"B.1ST", "two\r\n"}, {"A.1ST", "one\r\n"}}, "one\r\ntwo\r\n"},
      {"nothing of interest", {{"PROG.EXE", "MZ"}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kvtest::MakeZip(dir.Path("tools.zip"), c.files);
    // The stale text must be gone in each case. Where nothing matches, the batch deletes it and
    // jumps to DONE from the empty directory, so no file is left.
    dir.Write("FILE_ID.DIZ", "stale description");
    kvtest::RunResult run = Batch(TempBatch(std::string("PKUNZIP -O -- -+ ..\\TOOLS.ZIP") + kDocPatterns, "TOOLS."));
    if (c.description == nullptr) {
      EXPECT_FALSE(dir.Exists("FILE_ID.DIZ")) << run.output;
    } else {
      EXPECT_EQ(dir.Read("FILE_ID.DIZ"), c.description) << run.output;
    }
    std::vector<std::string> left = {"RUN.BAT", "tools.zip"};
    // List sorts upper case before lower case, so FILE_ID.DIZ belongs in front of RUN.BAT and
    // tools.zip.
    if (c.description != nullptr) left.insert(left.begin(), "FILE_ID.DIZ");
    EXPECT_EQ(dir.List(), left) << "the scratch directory is gone";
    ::unlink(dir.Path("FILE_ID.DIZ").c_str());
  }
}

TEST_F(KvcmdTest, DocumentationBatchFileForAnLhaArchive) {
  std::filesystem::copy_file(std::string(KV_SOURCE_DIR) + "/tests/fixtures/lzh/level2.lzh", dir.Path("game.lzh"));
  kvtest::RunResult run = Batch(TempBatch(std::string("LHA E -O ..\\GAME.LZH") + kDocPatterns, "GAME."));
  // The archive also holds README and its own FILE_ID.DIZ, but the line for GAME.DOC comes before
  // READ*.* and *.* in the batch.
  EXPECT_EQ(dir.Read("FILE_ID.DIZ"), "Doc text\r\n") << run.output;
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"FILE_ID.DIZ", "RUN.BAT", "game.lzh"}));
}

}  // namespace
