// Tests of child programs: DOS command lines turned into argument vectors, runs, result codes, terminal hand-over.
#include "runtime/child_program.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

#include "runtime/dos_view.h"
#include "runtime/errors.h"
#include "runtime/settings.h"
#include "runtime/strings.h"
#include "tests/support/child_recorder.h"
#include "tests/support/temp_drives.h"

namespace {

// The archive extensions the callers of archivers hand down.
constexpr std::string_view kArchives[] = {"ARJ", "ZIP"};

class ChildProgramTest : public ::testing::Test {
 protected:
  ChildProgramTest() : recorder_(drives_.Host('C', "bin")) {
    recorder_.Install("pkunzip");
    recorder_.Install("arj");
    recorder_.Install("kvcmd");
    drives_.WriteFile('C', "bin/run.bat", "ECHO OFF\r\n");
    drives_.WriteFile('C', "up/tools.arj", "arj");
    drives_.WriteFile('C', "up/-D.ARJ", "arj");
    drives_.WriteFile('C', "up/notes.txt", "text");
    drives_.WriteFile('C', "add/ad.txt", "advert");
    // The first entry is the program name and the rest are NAME=value settings. PATH lets a bare
    // ARJ be found in C:\BIN; COMSPEC names the interpreter that batch files run under.
    const char* argv[] = {"test", "PATH=C:\\BIN", "COMSPEC=C:\\BIN\\KVCMD"};
    rt::Config().Init(3, argv, std::string());
    // The current directory decides which bare archive names match and where children start.
    // EXPECT is used because the fatal ASSERT macros return from the function, which a constructor
    // does not allow.
    EXPECT_TRUE(rt::Dos().ChangeDirectory("C:\\UP"));
  }
  // Hand-over callbacks and console kind outlive the fixture. The callbacks capture a test's local
  // vector by reference, so leaving them set would let a later run write into a destroyed object.
  ~ChildProgramTest() override {
    rt::SetTerminalHandover(nullptr, nullptr);
    rt::SetChildConsole(rt::ChildConsole::kInherit);
  }

  // Resolves symbolic links, so the result can be compared with the directory a child reports even
  // when the temporary drive lies behind a link. The path must exist, otherwise canonical throws.
  std::string Real(std::string_view relative) const {
    return std::filesystem::canonical(drives_.Host('C', relative)).string();
  }

  // Declared before recorder_ because members are built in this order and the recorder's
  // constructor needs the host path of bin.
  kvtest::TempDrives drives_{"C"};
  kvtest::ChildRecorder recorder_;
};

TEST_F(ChildProgramTest, PreparesTheArgumentsHostProgramsNeed) {
  struct Case {
    std::string line;
    std::vector<std::string> argv;
  };
  // Absolute DOS paths turn into paths below this root: C:\ADD\AD.TXT becomes root +
  // "/add/ad.txt", in the host's letter case.
  const std::string root = drives_.Root('C');
  const Case cases[] = {
      // A bare archive name of the current directory: its real host name behind "./".
      {"ARJ E -y TOOLS.ARJ FILE_ID.DIZ", {"ARJ", "E", "-y", "./tools.arj", "FILE_ID.DIZ"}},
      {"ARJ E tools.arj", {"ARJ", "E", "./tools.arj"}},
      // A DOS name beginning with "-" would otherwise be a switch.
      {"ARJ E -y -D.ARJ *.*", {"ARJ", "E", "-y", "./-D.ARJ", "*.*"}},
      // ... also when a DOS path leads back into the current directory.
      {"ARJ E -y ..\\UP\\-D.ARJ", {"ARJ", "E", "-y", "./-D.ARJ"}},
      // An archive name that names no file, and other files, pass as written.
      {"ARJ E NOPE.ARJ NOTES.TXT", {"ARJ", "E", "NOPE.ARJ", "NOTES.TXT"}},
      // DOS paths become host paths: relative ones stay relative, wildcards pass.
      {"ARJ A ..\\ADD\\AD.TXT C:\\ADD\\AD.TXT", {"ARJ", "A", "../add/ad.txt", root + "/add/ad.txt"}},
      {"PKUNZIP -O -- -+ ..\\UP\\TOOLS.ARJ *.1ST READ*.*", {"PKUNZIP", "-O", "--", "-+", "tools.arj", "*.1ST", "READ*.*"}},
      // Blanks and tabs separate words; nothing else is special.
      {"  PKUNZIP\t-O   X;Y  ", {"PKUNZIP", "-O", "X;Y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::optional<rt::ChildCommand> command = rt::PrepareCommand(c.line, kArchives);
    // Fatal, because the next line dereferences the optional.
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(c.argv, command->argv);
  }
  // Bare names are turned only for the extensions handed down.
  EXPECT_EQ((std::vector<std::string>{"ARJ", "E", "TOOLS.ARJ"}), rt::PrepareCommand("ARJ E TOOLS.ARJ")->argv);
  // The DOS extension is no obstacle: PKUNZIP.EXE finds the host file pkunzip, which has neither
  // an extension nor upper-case letters.
  EXPECT_EQ(root + "/bin/pkunzip", rt::PrepareCommand("PKUNZIP.EXE X")->program);
}

TEST_F(ChildProgramTest, RunsBatchFilesUnderTheCommandInterpreter) {
  std::optional<rt::ChildCommand> command = rt::PrepareCommand("RUN X.ZIP ..\\UP");
  ASSERT_TRUE(command.has_value());
  // COMSPEC's DOS path is resolved to the host program that is started, while argv[0] below keeps
  // the DOS spelling.
  EXPECT_EQ(drives_.Root('C') + "/bin/kvcmd", command->program);
  // Five words: interpreter, /C, batch file and the two arguments. Fatal, so that the indexing
  // below stays inside the vector.
  ASSERT_EQ(5u, command->argv.size());
  EXPECT_EQ("C:\\BIN\\KVCMD", command->argv[0]);
  EXPECT_EQ("/C", command->argv[1]);
  EXPECT_TRUE(rt::EqualsNoCase(rt::Dos().FullPath("C:\\BIN\\RUN.BAT").value(), command->argv[2])) << command->argv[2];
  // The interpreter reads its batch file's arguments as DOS text.
  EXPECT_EQ("X.ZIP", command->argv[3]);
  // For an ordinary program the same word would become a host path; here it has to stay as
  // written.
  EXPECT_EQ("..\\UP", command->argv[4]);
}

TEST_F(ChildProgramTest, AProgramThatCannotBeFoundDoesNotRun) {
  // The first line names a program that does not exist, the other two contain no word at all. They
  // must fail alike, with the same error code.
  for (std::string_view line : {"NOSUCH X", "", "   "}) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(rt::PrepareCommand(line).has_value());
    EXPECT_EQ(rt::err::kFileNotFound, rt::ErrorCode());
    EXPECT_EQ(rt::run_result::kNotStarted, rt::RunPlain(line, rt::screen_mode::kHandOver));
    // The result is also kept for a later query, so a failed start must overwrite whatever an
    // earlier run left there.
    EXPECT_EQ(rt::run_result::kNotStarted, rt::LastRunResult());
  }
  EXPECT_TRUE(recorder_.Runs().empty());
}

TEST_F(ChildProgramTest, TheChildRunsInTheCurrentDirectoryWithoutStandardInput) {
  EXPECT_EQ(0, rt::RunPlain("PKUNZIP -- -+ -O -3 TOOLS.ARJ FILE_ID.DIZ", rt::screen_mode::kHandOver,
                            rt::ChildWrites::kAnySize, kArchives));
  EXPECT_EQ(0, rt::RunSwapping("ARJ E -y TOOLS.ARJ", rt::screen_mode::kBlankFirst, rt::ChildWrites::kAnySize, kArchives));
  std::vector<kvtest::RecordedRun> runs = recorder_.Runs();
  ASSERT_EQ(2u, runs.size());
  // The recorder tells the two entry points apart, RunPlain as PLAIN and RunSwapping as SWAP. The
  // checks below then hold for both.
  EXPECT_EQ("PLAIN", runs[0].run);
  EXPECT_EQ("SWAP", runs[1].run);
  for (const kvtest::RecordedRun& run : runs) {
    EXPECT_EQ(Real("up"), run.cwd);
    EXPECT_EQ("/dev/null", run.stdin_target);
  }
  EXPECT_EQ((std::vector<std::string>{"--", "-+", "-O", "-3", "./tools.arj", "FILE_ID.DIZ"}), runs[0].args);
  // This is the content the constructor wrote to up/tools.arj, so the rewritten name ./tools.arj
  // works from the child's own directory.
  EXPECT_EQ((std::vector<std::string>{"arj"}), runs[1].texts);
}

TEST_F(ChildProgramTest, TheResultCodeIsZeroOnlyForACleanEnd) {
  struct Case {
    int exit_code;
    bool killed;
    int result;
  };
  // Exit codes pass through unchanged. The last case has exit code 0 but ends by a signal, and
  // must give kAbnormalEnd so that it is not taken for success.
  const Case cases[] = {{0, false, 0}, {1, false, 1}, {11, false, 11}, {0, true, rt::run_result::kAbnormalEnd}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "exit " << c.exit_code << " killed " << c.killed);
    recorder_.SetExitCode(c.exit_code);
    recorder_.SetKilledBySignal(c.killed);
    // X.ARJ does not exist and need not: the name passes as written, and the recorder answers with
    // the code set above.
    EXPECT_EQ(c.result, rt::RunPlain("ARJ E X.ARJ", rt::screen_mode::kHandOver));
    EXPECT_EQ(c.result, rt::LastRunResult());
    EXPECT_EQ(c.result, rt::RunSwapping("ARJ E X.ARJ", rt::screen_mode::kHandOver));
  }
}

TEST_F(ChildProgramTest, OnlyModesOneAndTwoHandTheTerminalOver) {
  std::vector<std::string> calls;
  // The callbacks log into calls, so the order of the hand-over and its blank flag can be compared
  // as plain text.
  rt::SetTerminalHandover([&](bool blank) { calls.push_back(blank ? "before blank" : "before"); },
                          [&] { calls.push_back("after"); });
  // readlink adds no terminating zero. The zero-filled buffer, with one byte held back from the
  // size, supplies it.
  char own_stdout[4096] = {};
  ASSERT_GT(readlink("/proc/self/fd/1", own_stdout, sizeof own_stdout - 1), 0);
  struct Case {
    int mode;
    std::vector<std::string> calls;
    std::string stdout_target;
  };
  const Case cases[] = {
      {rt::screen_mode::kLeaveDisplay, {}, "/dev/null"},
      {rt::screen_mode::kHandOver, {"before", "after"}, own_stdout},
      {rt::screen_mode::kBlankFirst, {"before blank", "after"}, own_stdout},
  };
  recorder_.SetExitCode(3);  // a failing child gets the terminal back all the same
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Both logs are emptied for each case; otherwise the calls and runs of the previous mode would
    // be counted again.
    calls.clear();
    recorder_.ClearRuns();
    rt::RunSwapping("ARJ E X.ARJ", c.mode);
    EXPECT_EQ(c.calls, calls);
    ASSERT_EQ(1u, recorder_.Runs().size());
    EXPECT_EQ(c.stdout_target, recorder_.Runs()[0].stdout_target);
  }
}

// Drawing windows on a terminal, the program keeps it through every mode: the child's output is
// dropped and its error output kept only when it fails.
TEST_F(ChildProgramTest, UnderWindowsOnATerminalNothingIsHandedOverAndErrorsAreKeptForAFailure) {
  std::vector<std::string> calls;
  rt::SetTerminalHandover([&](bool) { calls.push_back("before"); }, [&] { calls.push_back("after"); });
  // From here on the modes that would hand the terminal over must leave both callbacks uncalled.
  rt::SetChildConsole(rt::ChildConsole::kTerminal);
  const std::string script = drives_.Host('C', "bin/noisy");
  // The argument serves as both message text and exit code: "NOISY 3" writes "bad archive 3" to
  // the error output and ends with 3. The banner goes to standard output.
  drives_.WriteFile('C', "bin/noisy", "#!/bin/sh\necho banner\necho \"bad archive $1\" >&2\nexit $1\n");
  // The file was written as plain data; without the execute permission it could not be started.
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  struct Case {
    int mode;
    int exit_code;
    std::string errors;
  };
  // With exit code 0 the script still writes "bad archive 0", yet the expected text is empty
  // because the run succeeded. That case follows failing ones, so it also shows that old errors
  // are cleared.
  const Case cases[] = {
      {rt::screen_mode::kHandOver, 3, "bad archive 3\n"},
      {rt::screen_mode::kBlankFirst, 3, "bad archive 3\n"},
      {rt::screen_mode::kHandOver, 0, ""},
      {rt::screen_mode::kLeaveDisplay, 3, ""},  // its error output went to /dev/null
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " exit " << c.exit_code);
    calls.clear();
    EXPECT_EQ(c.exit_code, rt::RunPlain("NOISY " + std::to_string(c.exit_code), c.mode));
    // The streamed calls.front() is evaluated only when the check fails, that is when calls has an
    // element.
    EXPECT_TRUE(calls.empty()) << calls.front();
    EXPECT_EQ(c.errors, rt::LastRunErrors());
  }
  recorder_.ClearRuns();
  // The script cannot report where its output went, so the recorder checks that here, this time
  // through RunSwapping.
  rt::RunSwapping("ARJ E X.ARJ", rt::screen_mode::kHandOver);
  ASSERT_EQ(1u, recorder_.Runs().size());
  EXPECT_EQ("/dev/null", recorder_.Runs()[0].stdout_target);
}

// An extraction run's child, and what it starts, can write no file over the cap and is told the
// cap; this program's own limit and SIGXFSZ disposition are as before, and other runs are not capped.
TEST_F(ChildProgramTest, OnlyExtractionRunsAreHeldToTheFileSizeCap) {
  const std::string script = drives_.Host('C', "bin/limits");
  // In the line "Max file size" of /proc/self/limits the fourth word is the soft limit. The shell
  // prints "none" for the cap when the variable is unset. The output lands in the child's current
  // directory, up.
  drives_.WriteFile('C', "bin/limits",
                    "#!/bin/sh\n{ awk '/Max file size/ { print \"limit=\" $4 }' /proc/self/limits;"
                    " echo \"cap=${KESTROVA_EXTRACT_CAP:-none}\"; } > limits.out\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  // Limit and signal disposition are read before the first run, so both cases are compared with
  // the untouched state.
  rlimit limit_before {};
  ::getrlimit(RLIMIT_FSIZE, &limit_before);
  struct sigaction action_before {};
  sigaction(SIGXFSZ, nullptr, &action_before);
  // Writes a limit the way /proc/self/limits shows it, where no limit is the word "unlimited".
  auto shown = [](rlim_t limit) { return limit == RLIM_INFINITY ? std::string("unlimited") : std::to_string(limit); };
  // The expected limit is one byte above the cap unless this process already has a lower one.
  // Starting from unlimited, a cap of 1048576 gives limit=1048577, as RLIM_INFINITY is the largest
  // value.
  struct Case {
    rt::ChildWrites writes;
    std::string seen;
  } cases[] = {
      {rt::ChildWrites::kExtraction,
       "limit=" + shown(std::min<rlim_t>(rt::kExtractionFileCap + 1, limit_before.rlim_cur)) + "\ncap=1048576\n"},
      {rt::ChildWrites::kAnySize, "limit=" + shown(limit_before.rlim_cur) + "\ncap=none\n"},
  };
  // The capped run comes first, so the second one would show a cap that had stuck to this process
  // or its environment.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seen);
    EXPECT_EQ(0, rt::RunPlain("LIMITS", rt::screen_mode::kLeaveDisplay, c.writes));
    EXPECT_EQ(c.seen, drives_.ReadFile('C', "up/limits.out"));
    rlimit limit_after {};
    ::getrlimit(RLIMIT_FSIZE, &limit_after);
    EXPECT_EQ(limit_before.rlim_cur, limit_after.rlim_cur);
    struct sigaction action_after {};
    sigaction(SIGXFSZ, nullptr, &action_after);
    EXPECT_EQ(action_before.sa_handler, action_after.sa_handler);
  }
}

TEST_F(ChildProgramTest, NoHostShellSeesTheCommandLine) {
  // Blanks split the words and nothing else does, so "|touch&PWNED4" stays one argument. A shell
  // reading this line would run touch and leave files behind.
  EXPECT_EQ(0, rt::RunPlain("ARJ E $(touch${IFS}PWNED1) ;touch PWNED2 `touch PWNED3` |touch&PWNED4",
                            rt::screen_mode::kHandOver));
  ASSERT_EQ(1u, recorder_.Runs().size());
  EXPECT_EQ((std::vector<std::string>{"E", "$(touch${IFS}PWNED1)", ";touch", "PWNED2", "`touch", "PWNED3`",
                                      "|touch&PWNED4"}),
            recorder_.Runs()[0].args);
  // Relative names would be created in the child's current directory, hence the look in up.
  for (const char* name : {"PWNED1", "PWNED2", "PWNED3", "PWNED4"})
    EXPECT_FALSE(drives_.HostExists('C', std::string("up/") + name)) << name;
}

}  // namespace
