// End-to-end: the kestrova program in a tmux terminal (first start, menu, Exit, "/BATCH") and with no terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "app/globals.h"
#include "app/program_end.h"
#include "tests/support/archive_maker.h"
#include "tests/support/damaged_record.h"
#include "tests/shell/e2e_configuration.h"
#include "tests/shell/e2e_support.h"
#include "tests/support/settings_helper.h"
#include "tests/support/temp_drives.h"

namespace {

// The real program is started in a tmux terminal or with no terminal at all, and is judged by its
// screen, its exit code, its output and the files it leaves on a temporary drive C. In a terminal,
// the shell writes the exit code to a file that ExitCode waits for, and the terminal's modes are
// checked after that. Tests that need a configured system write the configuration file first; the
// others begin with an empty drive. The pattern here accepts a blank for the hour's first digit,
// as in " 9:05", and expects CR LF line ends.
const std::regex kConsoleLines("Kestrova begin:[ 12][0-9]:[0-5][0-9]\r\nKestrova end:[ 12][0-9]:[0-5][0-9]\r\n");

class KestrovaProgram : public ::testing::Test {
 protected:
  // A missing tmux is not checked here, because the tests without a terminal can run without it.
  void SetUp() override {
    if (!std::filesystem::exists(kvtest::KestrovaProgram())) GTEST_SKIP() << "kestrova is not built";
    dir_ = drives_.Root('C');
  }

  // What a sysop has set up before: a configuration naming an empty upload directory.
  void PrepareConfiguration() { kvtest::PrepareConfiguration(drives_); }

  std::string Started(const std::string& arguments) const { return kvtest::StartedInTerminal(dir_, arguments); }
  std::string ExitCode() const {
    const std::string rc_file = dir_ + "/rc";
    const std::string rc = kvtest::TextWhenWritten(rc_file);
    // A test may start the program twice; without the removal, the second call would read the
    // first run's code.
    std::filesystem::remove(rc_file);
    // The code counts once its line is complete: "rc=0" with a line end gives "rc=0", while text
    // without a line end gives "none".
    return rc.find('\n') == std::string::npos ? "none" : rc.substr(0, rc.find('\n'));
  }
  // The terminal is back in the shell's cooked mode, without the program's screen.
  void ExpectTerminalRestored(kvtest::TmuxTerminal& terminal) const {
    kvtest::ExpectCookedModes(kvtest::TerminalModes(terminal, dir_ + "/stty"));
    // The modes file is removed for the same reason as the exit code file: a later check must not
    // read old modes.
    std::filesystem::remove(dir_ + "/stty");
    const std::string screen = terminal.Screen();
    EXPECT_EQ(screen.find("Kestrova 3.0"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Processing"), std::string::npos) << screen;
  }

  kvtest::TempDrives drives_{"C"};
  std::string dir_;
};

TEST_F(KestrovaProgram, FirstStartMenuAndExitInATerminal) {
  if (!kvtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  kvtest::TmuxTerminal terminal(dir_);

  terminal.Run("LC_ALL=C.UTF-8 " + Started(""));
  ASSERT_TRUE(terminal.Shows("Directory to Process:")) << terminal.Screen();  // Setup - General
  terminal.Keys("M-c");  // its Cancel by the hot letter: the start goes on
  for (const char* shown : {"Kestrova 3.0", "Files   Setup   Process   About", "F1 Help", "╚═╝  ╚═╝╚══════╝"}) {
    ASSERT_TRUE(terminal.Shows(shown)) << shown << "\n" << terminal.Screen();
  }
  for (const char* file : {"KV_Conf.DAT", "KV_TIC.DAT", "KV_Key.DAT"}) {
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/" + file)) << file;
  }

  terminal.Keys("M-f");  // Files > Exit
  ASSERT_TRUE(terminal.Shows("Exit")) << terminal.Screen();
  terminal.Keys("Enter");
  EXPECT_EQ(ExitCode(), "rc=0");
  ExpectTerminalRestored(terminal);

  // A later start goes straight to the menu; Ctrl+X ends it.
  terminal.Run("clear; " + Started(""));
  ASSERT_TRUE(terminal.Shows("Files   Setup   Process   About")) << terminal.Screen();
  terminal.Keys("C-x");
  EXPECT_EQ(ExitCode(), "rc=0");
  ExpectTerminalRestored(terminal);
}

// A sysop's first day: the first start asks for the directories, the run then uses them, and a
// later start goes to the menu with them stored.
TEST_F(KestrovaProgram, FirstStartSetupThenProcessNormalInATerminal) {
  if (!kvtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  drives_.MakeDir('C', "UPLOAD");
  ASSERT_TRUE(kvtest::MakeArchive(drives_, 'C', "UPLOAD/TOOLS.ZIP", kvtest::Packer::kZip,
                                  {{"FILE_ID.DIZ", kvtest::DosText({"A handy tool for sorting the upload area,",
                                                                     "made by hand for the sysop of the board"})}}));
  kvtest::TmuxTerminal terminal(dir_);

  terminal.Run("LC_ALL=C.UTF-8 " + Started(""));
  ASSERT_TRUE(terminal.Shows("Directory to Process:")) << terminal.Screen();
  terminal.Keys("-l 'C:\\UPLOAD'");
  terminal.Keys("Tab");
  terminal.Keys("-l 'C:\\UPLOAD\\FILES.BBS'");
  terminal.Keys("Tab");
  terminal.Keys("-l 'C:\\UPLOAD'");
  terminal.Keys("M-3");
  ASSERT_TRUE(terminal.Shows("Format:")) << terminal.Screen();
  // "Format:" follows "Date in listing:"; from no choice, two steps down are Single Line.
  terminal.Keys("Tab");
  terminal.Keys("Down");
  ASSERT_TRUE(terminal.Shows("(•) PCBoard")) << terminal.Screen();
  terminal.Keys("Down");
  ASSERT_TRUE(terminal.Shows("(•) Single Line")) << terminal.Screen();
  terminal.Keys("M-b");  // Base Page
  ASSERT_TRUE(terminal.Shows("Directory to Process:")) << terminal.Screen();
  terminal.Keys("M-o");
  ASSERT_TRUE(terminal.Shows("Files   Setup   Process   About")) << terminal.Screen();

  terminal.Keys("M-p");  // Process > Normal
  ASSERT_TRUE(terminal.Shows("Normal")) << terminal.Screen();
  terminal.Keys("Enter");
  const std::string listing = dir_ + "/UPLOAD/FILES.BBS";
  ASSERT_TRUE(kvtest::Eventually([&] { return kvtest::ReadHostFile(listing).find("A handy tool") != std::string::npos; }))
      << terminal.Screen();
  // The single-line layout: the entry's first description line only, without the continuation
  // lines that the description needs in the other layouts.
  const std::string listed = kvtest::ReadHostFile(listing);
  EXPECT_EQ(listed.rfind("TOOLS.ZIP", 0), 0u) << listed;
  EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 1) << listed;
  EXPECT_EQ(listed.find("sysop of the board"), std::string::npos) << listed;
  ASSERT_TRUE(terminal.Shows("Files   Setup   Process   About")) << terminal.Screen();
  terminal.Keys("C-x");
  EXPECT_EQ(ExitCode(), "rc=0");
  // The archivers printed nowhere: the shell's screen holds nothing of theirs.
  const std::string after_run = terminal.Screen();
  EXPECT_EQ(after_run.find("Extracting"), std::string::npos) << after_run;

  terminal.Run("clear; " + Started(""));
  ASSERT_TRUE(terminal.Shows("Files   Setup   Process   About")) << terminal.Screen();
  terminal.Keys("M-s");
  ASSERT_TRUE(terminal.Shows("General")) << terminal.Screen();
  terminal.Keys("Enter");
  ASSERT_TRUE(terminal.Shows("C:\\UPLOAD\\FILES.BBS")) << terminal.Screen();
  terminal.Keys("Escape");
  ASSERT_TRUE(terminal.Shows("Files   Setup   Process   About")) << terminal.Screen();
  terminal.Keys("C-x");
  EXPECT_EQ(ExitCode(), "rc=0");
  ExpectTerminalRestored(terminal);
}

// The directory typed on the custom form's page 1 is processed; the stored configuration keeps its own.
TEST_F(KestrovaProgram, ProcessCustomRunsOverTheDirectoryGivenOnItsFirstPage) {
  if (!kvtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  PrepareConfiguration();
  drives_.MakeDir('C', "OTHER");
  ASSERT_TRUE(kvtest::MakeArchive(drives_, 'C', "OTHER/EXTRA.ZIP", kvtest::Packer::kZip,
                                  {{"FILE_ID.DIZ", kvtest::DosText({"An extra tool"})}}));
  ASSERT_TRUE(kvtest::MakeArchive(drives_, 'C', "UPLOAD/STAYS.ZIP", kvtest::Packer::kZip,
                                  {{"FILE_ID.DIZ", kvtest::DosText({"Not for this run"})}}));
  kvtest::TmuxTerminal terminal(dir_);

  terminal.Run("LC_ALL=C.UTF-8 " + Started(""));
  ASSERT_TRUE(terminal.Shows("Files   Setup   Process   About")) << terminal.Screen();
  terminal.Keys("M-p");
  ASSERT_TRUE(terminal.Shows("Custom")) << terminal.Screen();
  terminal.Keys("c");
  ASSERT_TRUE(terminal.Shows("Custom Process Setup")) << terminal.Screen();
  // Typing overwrites: the stored "C:\\UPLOAD" goes first, one Del for each of its characters.
  terminal.Keys("DC DC DC DC DC DC DC DC DC");
  terminal.Keys("-l 'C:\\OTHER'");
  ASSERT_TRUE(terminal.Shows("C:\\OTHER ")) << terminal.Screen();
  // The stored configuration looks for no FILE_ID.DIZ; this run does: five fields on, Space ticks it.
  terminal.Keys("Tab Tab Tab Tab Tab Space");
  ASSERT_TRUE(terminal.Shows("[X] Check FILE_ID.DIZ")) << terminal.Screen();
  terminal.Keys("M-o");
  const std::string listing = dir_ + "/UPLOAD/FILES.BBS";
  ASSERT_TRUE(kvtest::Eventually([&] { return kvtest::ReadHostFile(listing).find("An extra tool") != std::string::npos; }))
      << terminal.Screen();
  ASSERT_TRUE(terminal.Shows("Files   Setup   Process   About")) << terminal.Screen();
  terminal.Keys("C-x");
  EXPECT_EQ(ExitCode(), "rc=0");
  EXPECT_EQ(kvtest::ReadHostFile(listing).find("STAYS.ZIP"), std::string::npos) << kvtest::ReadHostFile(listing);

  kv::ConfigFilePath = "C:\\KV_Conf";
  ASSERT_TRUE(kv::ConFile.Open());
  ASSERT_TRUE(kv::ConFile.GetByRecord(1));
  EXPECT_EQ(kv::CON.PROCESSDIR.str(), "C:\\UPLOAD");
  EXPECT_EQ(kv::CON.CHECKDIZ, 0);
  kv::ConFile.Close();
  ExpectTerminalRestored(terminal);
}

// With no UTF-8 locale (LANG unset, as on many ssh logins) the frame and the block letters come from
// the terminal's line-drawing set, which capture-pane shows as that set's letters.
TEST_F(KestrovaProgram, MainWindowInAPlainLocale) {
  if (!kvtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  PrepareConfiguration();
  kvtest::TmuxTerminal terminal(dir_);

  terminal.Run("env -u LANG -u LC_ALL -u LC_CTYPE TERM=screen " + Started(""));
  for (const char* shown : {"Files   Setup   Process   About", "lqqqqqqqqq", "mqj  mqjmqqqqqqj"}) {
    ASSERT_TRUE(terminal.Shows(shown)) << shown << "\n" << terminal.Screen();
  }
  terminal.Keys("C-x");
  EXPECT_EQ(ExitCode(), "rc=0");
  ExpectTerminalRestored(terminal);
}

TEST_F(KestrovaProgram, BatchInATerminalWritesJustTheConsoleLines) {
  if (!kvtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  PrepareConfiguration();
  kvtest::TmuxTerminal terminal(dir_);

  terminal.Run(Started(" /BATCH > " + dir_ + "/out 2> " + dir_ + "/err"));
  EXPECT_EQ(ExitCode(), "rc=0");
  const std::string out = kvtest::ReadHostFile(dir_ + "/out");
  // The match covers the whole output, so screen control sequences or further lines in it would
  // fail the test.
  EXPECT_TRUE(std::regex_match(out, kConsoleLines)) << out;
  EXPECT_EQ(kvtest::ReadHostFile(dir_ + "/err"), "");
  ExpectTerminalRestored(terminal);
}

TEST_F(KestrovaProgram, BatchInATerminalShowsTheConsoleLinesOnceItsScreenIsGone) {
  if (!kvtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  PrepareConfiguration();
  kvtest::TmuxTerminal terminal(dir_);

  terminal.Run("clear; " + Started(" /BATCH"));
  EXPECT_EQ(ExitCode(), "rc=0");
  // The pattern has plain line feeds, unlike the one for the output file, because the lines are
  // read back from the terminal's screen. A search is enough here, as the shell's own text may
  // surround them.
  const std::regex shown("Kestrova begin:[ 12][0-9]:[0-5][0-9]\nKestrova end:[ 12][0-9]:[0-5][0-9]\n");
  EXPECT_TRUE(std::regex_search(terminal.Screen(), shown)) << terminal.Screen();
  ExpectTerminalRestored(terminal);
}

TEST_F(KestrovaProgram, BatchWithoutATerminalEndsByItself) {
  PrepareConfiguration();
  const kvtest::PlainRun run = kvtest::RunWithoutTerminal(dir_, {"/BATCH"}, dir_ + "/out", dir_ + "/err");
  // Without a terminal nobody can answer a prompt, so a run that does not end by itself is a
  // failure, and its exit code would mean nothing.
  ASSERT_TRUE(run.ended) << "kestrova /BATCH waited for input that cannot come";
  EXPECT_EQ(run.exit_code, 0) << kvtest::ReadHostFile(dir_ + "/err");
  const std::string out = kvtest::ReadHostFile(dir_ + "/out");
  EXPECT_TRUE(std::regex_match(out, kConsoleLines)) << out;
}

TEST_F(KestrovaProgram, FirstStartBatchWithoutATerminalStoresTheDefaultsAndRuns) {
  const kvtest::PlainRun run = kvtest::RunWithoutTerminal(dir_, {"/BATCH"}, dir_ + "/out", dir_ + "/err");
  ASSERT_TRUE(run.ended) << "kestrova /BATCH waited for input that cannot come";
  EXPECT_EQ(kvtest::ReadHostFile(dir_ + "/err").find("Setup - General"), std::string::npos);
  EXPECT_EQ(kvtest::ReadHostFile(dir_ + "/out").find("Kestrova begin:"), 0u);
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/KV_Conf.DAT"));
  // The defaults name no directory to process: a scheduler must not take that for a good run.
  EXPECT_EQ(run.exit_code, 4);
  EXPECT_EQ(kvtest::ReadHostFile(dir_ + "/err"),
            "Nothing processed: no Directory to Process is set (configuration C:\\KV_Conf (" + dir_ + "/KV_Conf))\n");
}

TEST_F(KestrovaProgram, BatchNamesTheUploadsThatDosCannotShow) {
  PrepareConfiguration();
  drives_.WriteFile('C', "UPLOAD/My Holiday Photos.zip", "waiting for ever unless someone is told");
  const kvtest::PlainRun run = kvtest::RunWithoutTerminal(dir_, {"/BATCH"}, dir_ + "/out", dir_ + "/err");
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(kvtest::ReadHostFile(dir_ + "/err"), "Name DOS cannot show, not processed: My Holiday Photos.zip\n");
}

TEST_F(KestrovaProgram, BatchWithADamagedConfigurationEndsWithItsErrorAndLeavesTheFileAlone) {
  struct Case {
    const char* name;
    bool (*damage)(const std::string& path);
    int exit_code;
    const char* reported;
  };
  const Case cases[] = {
      {"a flipped bit in record 1", [](const std::string& path) { return kvtest::FlipBitInRecord(path, 1); }, 48,
       "Record 1 could not be read"},
      {"cut to half its size",
       [](const std::string& path) {
         return ::truncate(path.c_str(), static_cast<off_t>(std::filesystem::file_size(path) / 2)) == 0;
       },
       36, "36 - Invalid Data File"},
  };
  const std::string conf = dir_ + "/KV_Conf.DAT";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrepareConfiguration();
    ASSERT_TRUE(c.damage(conf));
    const std::string before = kvtest::ReadHostFile(conf);
    for (int start = 1; start <= 2; ++start) {  // a later start finds the same file, not a replaced one
      SCOPED_TRACE("start " + std::to_string(start));
      const kvtest::PlainRun run = kvtest::RunWithoutTerminal(dir_, {"/BATCH"}, dir_ + "/out", dir_ + "/err");
      ASSERT_TRUE(run.ended);
      const std::string err = kvtest::ReadHostFile(dir_ + "/err");
      EXPECT_EQ(run.exit_code, c.exit_code) << err;
      EXPECT_NE(err.find(c.reported), std::string::npos) << err;
      EXPECT_EQ(err.find("Key file is invalid"), std::string::npos) << err;
      EXPECT_EQ(err.find("Setup - General"), std::string::npos) << err;
      EXPECT_EQ(kvtest::ReadHostFile(dir_ + "/out").find("Kestrova begin:"), std::string::npos);
      // Byte for byte the file it was: still its one record, none added or replaced.
      EXPECT_TRUE(kvtest::ReadHostFile(conf) == before) << "the configuration file was changed";
    }
  }
}

// Drive C: alone holds neither the stand-ins nor /usr/bin: they are found on the host PATH all the
// same and stored by their host paths.
TEST_F(KestrovaProgram, FirstStartWithOnlyDriveCStoresTheArchiversOfThePath) {
  const kvtest::PlainRun run = kvtest::RunWithoutTerminal(dir_, {"/BATCH"}, dir_ + "/out", dir_ + "/err");
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(kvtest::ReadHostFile(dir_ + "/err").find("Archiver not found"), std::string::npos)
      << kvtest::ReadHostFile(dir_ + "/err");

  kv::ClearGlobals();
  kv::ConfigFilePath = "C:\\KV_Conf";
  ASSERT_TRUE(kv::ConFile.Open());
  ASSERT_TRUE(kv::ConFile.GetByRecord(1));
  const std::string tools = std::string(KV_BINARY_DIR) + "/tools/";
  EXPECT_EQ(kv::CON.PKZIP.str(), tools + "pkzip");
  EXPECT_EQ(kv::CON.PKUNZIP.str(), tools + "pkunzip");
  EXPECT_EQ(kv::CON.LHA_E.str(), tools + "lha E");
  if (std::filesystem::exists("/usr/bin/arj")) {
    EXPECT_EQ(kv::CON.ARJ_E.str(), "/usr/bin/arj E");
  }
  kv::ConFile.Close();
  kv::ClearGlobals();
}

// The whole documentation pass with drive C: alone mapped: the archivers and the command interpreter
// are reached by their host paths only, and still every archive gets the text of its document.
TEST_F(KestrovaProgram, DocumentationPassWithOnlyDriveCDescribesArchivesFromTheirDocuments) {
  const bool have_arj = std::filesystem::exists("/usr/bin/arj");
  drives_.MakeDir('C', "UPLOAD");
  drives_.MakeDir('C', "FILES");
  ASSERT_TRUE(kvtest::MakeArchive(drives_, 'C', "UPLOAD/EDITOR.ZIP", kvtest::Packer::kZip,
                                  {{"EDITOR.DOC", kvtest::DosText({"A small text editor for DOS"})}}));
  if (have_arj) {
    ASSERT_TRUE(kvtest::MakeArchive(drives_, 'C', "UPLOAD/TOOLS.ARJ", kvtest::Packer::kArj,
                                    {{"README.TXT", kvtest::DosText({"Disk tools packed by arj"})}}));
  }
  kvtest::PrepareConfiguration(drives_, [](kv::ConRecord& con) {
    con.DEFAULTLISTING = "C:\\FILES\\FILES.BBS";
    con.DEFAULTPATH = "C:\\FILES";
    con.CHECKDOC = 1;
    con.MOVE = "B";
    con.INCLNOTFOUND = 1;
  });

  const std::string comspec = "COMSPEC=" + std::string(KV_BINARY_DIR) + "/tools/kvcmd";
  const kvtest::PlainRun run = kvtest::RunWithoutTerminal(dir_, {"/BATCH", comspec}, dir_ + "/out", dir_ + "/err");
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.exit_code, 0) << kvtest::ReadHostFile(dir_ + "/err");
  const std::string listing = drives_.ReadFile('C', "FILES/FILES.BBS");
  EXPECT_NE(listing.find("A small text editor for DOS"), std::string::npos) << listing;
  if (have_arj) {
    EXPECT_NE(listing.find("Disk tools packed by arj"), std::string::npos) << listing;
  }
  EXPECT_EQ(listing.find("Description Not Found"), std::string::npos) << listing;
}

TEST_F(KestrovaProgram, BatchSaysOnceThatNoArchiverCanBeFound) {
  PrepareConfiguration();
  const kvtest::PlainRun run =
      kvtest::RunWithoutTerminal(dir_, {"/BATCH"}, dir_ + "/out", dir_ + "/err", dir_ + "/NO_SUCH_DIRECTORY");
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(kvtest::ReadHostFile(dir_ + "/err"), "Archiver not found: PKZIP.EXE, PKUNZIP.EXE, ARJ, LHA\n");
}

TEST_F(KestrovaProgram, MenuWithoutATerminalIsRefused) {
  const kvtest::PlainRun run = kvtest::RunWithoutTerminal(dir_, {}, dir_ + "/out", dir_ + "/err");
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.exit_code, kv::exit_code::kNoTerminal);
  EXPECT_NE(kvtest::ReadHostFile(dir_ + "/err").find("needs a terminal"), std::string::npos);
  EXPECT_EQ(kvtest::ReadHostFile(dir_ + "/out"), "");
  // The refusal has to come before the data files are created, or a failed start would leave a
  // configuration behind.
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/KV_Conf.DAT"));
}

TEST_F(KestrovaProgram, DumbTerminalCountsAsNoTerminal) {
  if (!kvtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  kvtest::TmuxTerminal terminal(dir_);
  // The program has a real terminal here, but one whose type cannot position a cursor, so it must
  // end with the same code as without any.
  terminal.Run("TERM=dumb " + Started(""));
  EXPECT_EQ(ExitCode(), "rc=" + std::to_string(kv::exit_code::kNoTerminal));
  EXPECT_TRUE(terminal.Shows("needs a terminal")) << terminal.Screen();
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/KV_Conf.DAT"));
}

}  // namespace
