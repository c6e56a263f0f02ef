// Settings lookup: command line over settings file over environment, switches and the .INI search.
#include "runtime/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives each test a directory of its own for settings files and one Settings object, which tests
// initialise again for each case.
class SettingsTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's directory.
    dir_ = fs::temp_directory_path() / ("kv_settings_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void WriteFile(const std::string& name, const std::string& text) {
    // Binary mode writes the line ends exactly as given, CR LF or LF. The stream is a temporary,
    // so the file is closed and complete when the statement ends, before Init looks for it.
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }

  // Initialises from program, the arguments after it, and an environment of its own.
  void Init(const std::string& program, std::vector<std::string> args,
            std::map<std::string, std::string> env = {}) {
    // The program comes first, as in a real argv, and its path decides where the settings file is
    // sought. The insert must come before the pointers are gathered, since it can move the strings
    // that they point into.
    args.insert(args.begin(), program);
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    settings_.Init(static_cast<int>(argv.size()), argv.data());
    // Replaces the host's environment for lookups, so a PATH or COMSPEC set on the machine cannot
    // change a result. With the default empty map there are no variables at all.
    settings_.SetEnvironment(std::move(env));
  }

  fs::path dir_;
  rt::Settings settings_;
};

TEST_F(SettingsTest, CommandLineOverSettingsFileOverEnvironment) {
  // Holds the line forms a reader has to cope with: a comment, an empty line, CR LF and plain LF
  // ends, blanks around the equals sign, an item with no value and a line that is no item.
  WriteFile("kestrova.ini",
            "; data files\r\n"
            "\r\n"
            "KVPath=C:\\INI\r\n"
            "gui = TRUE\r\n"
            "COMSPEC=\r\n"
            "[no item]\n");
  struct Case { std::vector<std::string> args; std::map<std::string, std::string> env; std::string name, want; };
  // A blank value counts as not set, and the search goes on to the next source: COMSPEC= in the
  // file gives way to the environment, and KVPath= on the command line gives way to the file.
  // Names match in any case, so "path" in the environment answers for PATH.
  const Case cases[] = {
      {{"KVPATH=C:\\CMD"}, {{"KVPath", "C:\\ENV"}}, "KVPath", "C:\\CMD"},
      {{}, {{"KVPath", "C:\\ENV"}}, "KVPath", "C:\\INI"},
      {{}, {{"COMSPEC", "C:\\COMMAND.COM"}}, "COMSPEC", "C:\\COMMAND.COM"},  // blank in the file
      {{"KVPath="}, {}, "KVPath", "C:\\INI"},                                 // blank on the line
      {{" kvpath\t= C:\\SPACED \r"}, {}, "KVPath", "C:\\SPACED"},              // blanks around name and value
      {{"KV=C:\\SHORT", "=C:\\NONAME", "KVPathX=C:\\LONG"}, {}, "KVPath", "C:\\INI"},  // only the whole name
      {{}, {}, "gui", "TRUE"},
      {{}, {{"path", "C:\\DOS"}}, "PATH", "C:\\DOS"},
      {{}, {}, "MISSING", ""},
      {{"/BATCH"}, {}, "/BATCH", ""},  // a switch is no setting
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + testing::PrintToString(c.args));
    Init((dir_ / "kestrova").string(), c.args, c.env);
    EXPECT_EQ(settings_.Lookup(c.name), c.want);
  }
}

TEST_F(SettingsTest, SwitchesAndItemsComeFromTheCommandLineOnly) {
  // The file and the environment both offer values that must be passed over. DEBUGLEVEL is 4 in
  // the file, 5 in the environment and 3 on the command line, so "3" can only have come from the
  // arguments.
  WriteFile("KESTROVA.INI", "/BATCH=1\nDEBUGLEVEL=4\n");
  Init((dir_ / "kestrova").string(), {"/batch", "DebugLevel=3", "ignored"}, {{"/GUI", "1"}, {"DEBUGLEVEL", "5"}});
  EXPECT_TRUE(settings_.Switch("/BATCH"));
  EXPECT_FALSE(settings_.Switch("/GUI"));
  EXPECT_FALSE(settings_.Switch("/DEBUG"));
  EXPECT_EQ(settings_.CommandItem("DEBUGLEVEL"), "3");

  // A second Init has to forget the first one's arguments. DEBUGLEVEL is still in the file and the
  // environment, yet CommandItem gives nullopt for it.
  Init((dir_ / "kestrova").string(), {}, {{"DEBUGLEVEL", "5"}});
  EXPECT_FALSE(settings_.Switch("/BATCH"));
  EXPECT_EQ(settings_.CommandItem("DEBUGLEVEL"), std::nullopt);
  // The program name is not counted among the arguments.
  EXPECT_EQ(settings_.Arguments().size(), 0u);
}

TEST_F(SettingsTest, CommandLineAnswersHelpVersionAndArgumentsItDoesNotKnow) {
  // The usage text serves twice: a request for help prints all of it, a refusal only its first
  // line, which is why "more" is missing from the error output below.
  const rt::CommandLineForm form{.program = "prog", .version = "1.2", .switches = {"/BATCH", "/GUI"},
                                 .usage = "prog [/BATCH] [/GUI]\n  more\n"};
  // No answer means that the program may go on, 0 that a question was answered on out, and 2 that
  // an argument was refused on err. Anything with a name before its equals sign passes as a
  // setting, even with a blank value; a switch must be in the form's list, in any case.
  struct Case {
    std::vector<std::string> args;
    std::optional<int> answer;
    std::string out, err;
  } cases[] = {
      {{}, std::nullopt, "", ""},
      {{"/batch", "/Gui", "KVPath=", "DRIVE_C=/srv/bbs"}, std::nullopt, "", ""},
      {{"--help"}, 0, "Usage: prog [/BATCH] [/GUI]\n  more\n", ""},
      {{"/BATCH", "--version"}, 0, "prog 1.2\n", ""},
      {{"--bogus", "--help"}, 0, "Usage: prog [/BATCH] [/GUI]\n  more\n", ""},  // asked for help all the same
      {{"/BATCH", "/DEBUG"}, 2, "", "prog: unknown argument \"/DEBUG\"\nUsage: prog [/BATCH] [/GUI]\n"},
      {{"=C:\\X"}, 2, "", "prog: unknown argument \"=C:\\X\"\nUsage: prog [/BATCH] [/GUI]\n"},  // no name
      {{""}, 2, "", "prog: unknown argument \"\"\nUsage: prog [/BATCH] [/GUI]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    Init((dir_ / "prog").string(), c.args);
    // New streams for each case, so that the text of one answer does not run into the next.
    std::ostringstream out, err;
    EXPECT_EQ(rt::AnswerCommandLine(settings_, form, out, err), c.answer);
    EXPECT_EQ(out.str(), c.out);
    EXPECT_EQ(err.str(), c.err);
  }
}

// A settings file that is there but cannot be read would leave the program without its drive
// map, acting on other host directories: it is refused before anything is done.
TEST_F(SettingsTest, ASettingsFileThatCannotBeReadIsRefused) {
  const rt::CommandLineForm form{.program = "prog", .version = "1.2", .switches = {"/BATCH"}, .usage = "prog\n"};
  // A directory under the settings file's name exists but cannot be read as a file. That holds for
  // a superuser too, whom file permissions would not stop.
  fs::create_directory(dir_ / "prog.ini");
  Init((dir_ / "prog").string(), {"/BATCH"});
  std::ostringstream out, err;
  EXPECT_EQ(rt::AnswerCommandLine(settings_, form, out, err), 2);
  EXPECT_EQ(err.str(), "prog: cannot read the settings file " + (dir_ / "prog.ini").string() + ": Is a directory\n");
  fs::remove(dir_ / "prog.ini");
  Init((dir_ / "prog").string(), {"/BATCH"});
  EXPECT_EQ(rt::AnswerCommandLine(settings_, form, out, err), std::nullopt) << "no settings file is no fault";
}

TEST_F(SettingsTest, SettingsFileIsFoundBesideTheProgramIgnoringCase) {
  struct Case { std::string program, file; bool found; };
  // The extension of the program is dropped before .INI is put on, so KESTROVA.EXE finds
  // kestrova.ini. A settings file named after another program is not taken.
  const Case cases[] = {
      {"kestrova", "KESTROVA.INI", true},
      {"kestrova", "Kestrova.Ini", true},
      {"KESTROVA.EXE", "kestrova.ini", true},
      {"kestrova", "kestrova.cfg", false},
      {"kvrecast", "kestrova.ini", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + " / " + c.file);
    WriteFile(c.file, "KVPath=C:\\DATA\n");
    Init((dir_ / c.program).string(), {});
    EXPECT_EQ(settings_.Lookup("KVPATH"), c.found ? "C:\\DATA" : "");
    EXPECT_EQ(settings_.SettingsFilePath().empty(), !c.found);
    // The directory is shared by all the cases. A file left here would be found by the fourth one,
    // which expects none for the program kestrova.
    fs::remove(dir_ / c.file);
  }
}

TEST_F(SettingsTest, ExactFileNameWinsOverOtherSpellings) {
  // The two names differ only in case, so the test needs a file system that tells case apart; on
  // another, the second write would replace the first file.
  WriteFile("kestrova.INI", "KVPath=C:\\EXACT\n");
  WriteFile("KESTROVA.ini", "KVPath=C:\\OTHER\n");
  Init((dir_ / "kestrova").string(), {});
  // The program name plus ".INI" is matched exactly first; by byte order the other would come first.
  EXPECT_EQ(settings_.Lookup("KVPath"), "C:\\EXACT");
}

TEST(SettingsEnvironment, HostEnvironmentIsReadIgnoringCase) {
  ::setenv("KV_TEST_SETTING", "from host", 1);
  const char* argv[] = {"kestrova"};
  rt::Settings settings;
  // SetEnvironment is not called here, so lookups go to the variables of the host process.
  settings.Init(1, argv, std::string());
  EXPECT_EQ(settings.Lookup("kv_test_setting"), "from host");
  // The near misses are one letter short, two characters too long, and of the right length with a
  // different last letter.
  for (const char* near : {"kv_test_settin", "kv_test_setting_x", "kv_test_settinh"}) {
    EXPECT_EQ(settings.Lookup(near), "") << near << ": only the whole name matches";
  }
  ::unsetenv("KV_TEST_SETTING");
  // The same object no longer finds the variable, so the host environment is read at each lookup
  // and not kept from Init.
  EXPECT_EQ(settings.Lookup("KV_TEST_SETTING"), "");
}

}  // namespace
