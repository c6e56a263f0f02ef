// pkzip: in-place adds under DOS names, replacing entries of the same name, checked with the real unzip.
#include <gtest/gtest.h>

#include "tests/tools/tool_runner.h"

namespace {

using kvtest::RunTool;
using kvtest::ScratchDir;

// The names the real unzip lists, one a line.
std::string UnzipNames(const ScratchDir& dir, const std::string& archive) {
  // The names come in archive order, so comparing the whole string checks the order as well. An
  // error message from unzip would be part of the output and fail the comparison.
  return kvtest::RunProgram("/usr/bin/unzip", {"-Z1", archive}, dir.path()).output;
}

// With -p unzip writes only the bytes of the entry, with no names or headings, so the result can
// be compared with the content directly.
std::string UnzipContent(const ScratchDir& dir, const std::string& archive, const std::string& name) {
  return kvtest::RunProgram("/usr/bin/unzip", {"-p", archive, name}, dir.path()).output;
}

class PkzipTest : public ::testing::Test {
 protected:
  // Both the archive and its description entry are in lower case, while the tests name them in
  // upper case.
  void SetUp() override {
    kvtest::MakeZip(dir.Path("tools.zip"), {{"TOOLS.EXE", "MZ"}, {"file_id.diz", "old description\r\n"}});
    dir.Write("FILE_ID.DIZ", "new description\r\n");
  }
  ScratchDir dir;
};

TEST_F(PkzipTest, AddFormUpdatesTheArchiveInPlace) {
  kvtest::RunResult run = RunTool("pkzip", {"--", "-+", "-3", "TOOLS.ZIP", "FILE_ID.DIZ"}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"FILE_ID.DIZ", "tools.zip"})) << "no second archive";
  EXPECT_EQ(UnzipNames(dir, "tools.zip"), "TOOLS.EXE\nFILE_ID.DIZ\n") << "the entry of the same name is replaced";
  EXPECT_EQ(UnzipContent(dir, "tools.zip", "FILE_ID.DIZ"), "new description\r\n");
  EXPECT_EQ(UnzipContent(dir, "tools.zip", "TOOLS.EXE"), "MZ");
}

TEST_F(PkzipTest, AddsUnderDosBaseNames) {
  dir.Write("descript.txt", "lower-case host name");
  dir.Write("SUB/A.TXT", "a");
  dir.Write("SUB/B.TXT", "b");
  dir.Write("SUB/C.DOC", "c");
  // The order of the cases counts: the last one finds NEW4.ZIP in SUB because the case before made
  // it there. NEW3.ZIP is written one level up and so is not picked up, and NEW5.ZIP must not
  // contain itself.
  struct Case {
    const char* what;
    const char* cwd;
    std::vector<std::string> args;
    const char* names;  // as unzip lists them
  } cases[] = {
      {"host file in lower case", ".", {"NEW1.ZIP", "DESCRIPT.TXT"}, "DESCRIPT.TXT\n"},
      {"file as the child layer passes it", ".", {"./NEW2.ZIP", "./descript.txt"}, "DESCRIPT.TXT\n"},
      {"file in another directory", "SUB", {"..\\NEW3.ZIP", "..\\DESCRIPT.TXT"}, "DESCRIPT.TXT\n"},
      {"wildcards", "SUB", {"NEW4.ZIP", "*.TXT"}, "A.TXT\nB.TXT\n"},
      {"every file but the archive itself", "SUB", {"NEW5.ZIP", "*.*"}, "A.TXT\nB.TXT\nC.DOC\nNEW4.ZIP\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string cwd = dir.Path(c.cwd);
    kvtest::RunResult run = RunTool("pkzip", c.args, cwd);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    std::string name = c.args.front();
    // unzip needs host paths, so "..\\NEW3.ZIP" becomes "../NEW3.ZIP"; the other names already
    // work as they stand.
    std::string host = name.starts_with("..\\") ? "../" + name.substr(3) : name;
    EXPECT_EQ(kvtest::RunProgram("/usr/bin/unzip", {"-Z1", host}, cwd).output, c.names);
  }
}

TEST_F(PkzipTest, FailuresLeaveArchivesAlone) {
  dir.Write("JUNK.ZIP", "no archive");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int exit_code;
  } cases[] = {
      {"nothing matches", {"NEW.ZIP", "*.NONE"}, 1},
      {"no file named", {"-3", "NEW.ZIP"}, 2},
      {"no archive named", {"--", "-+"}, 2},
      {"no ZIP archive", {"JUNK.ZIP", "FILE_ID.DIZ"}, 3},
      {"unknown switch", {"-Q", "NEW.ZIP", "FILE_ID.DIZ"}, 2},
  };
  // The listing also proves that a failed run leaves no empty NEW.ZIP or temporary file, and the
  // cases can share the directory because none may change it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RunTool("pkzip", c.args, dir.path()).exit_code, c.exit_code);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"FILE_ID.DIZ", "JUNK.ZIP", "tools.zip"}));
    EXPECT_EQ(dir.Read("JUNK.ZIP"), "no archive");
  }
}

}  // namespace
