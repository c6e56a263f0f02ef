// Settings: command-line items NAME=value, then the program's .INI file, then the environment.
#pragma once

#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Settings {
 public:
  // argv[0] names the program; its settings file is that file's name with the extension .INI,
  // found beside the executable, case-insensitively. ini_override (tests) replaces that search.
  void Init(int argc, const char* const* argv, std::optional<std::string> ini_override = std::nullopt);
  // Replaces the environment lookup (tests); by default getenv.
  void SetEnvironment(std::map<std::string, std::string> env);

  // A switch such as "/BATCH" counts when it stands on the command line (case-insensitive).
  bool Switch(std::string_view name) const;
  // A command-line item NAME=value, from the command line only ("DEBUGLEVEL"); nullopt when absent.
  std::optional<std::string> CommandItem(std::string_view name) const;
  // A setting by name, case-insensitive: command line, then settings file, then environment; "" when none.
  std::string Lookup(std::string_view name) const;

  const std::vector<std::string>& Arguments() const { return args_; }
  const std::string& SettingsFilePath() const { return ini_path_; }
  // Why the settings file beside the program could not be read; empty when it was, or is not there.
  const std::string& SettingsFileError() const { return ini_error_; }

 private:
  std::vector<std::string> args_;
  std::string ini_path_;
  std::string ini_error_;
  std::map<std::string, std::string> ini_;  // upper-case names
  std::optional<std::map<std::string, std::string>> env_;
};

// What a program's command line may hold besides NAME=value items, and how the program names itself.
struct CommandLineForm {
  std::string_view program;                // "kestrova"
  std::string_view version;                // "3.0"
  std::vector<std::string_view> switches;  // "/BATCH", matched without regard to case
  std::string_view usage;                  // the lines after "Usage: ", ending in a newline
};

// Answers what the command line asks before the program does anything: "--help" gives the usage on
// out and 0, "--version" the name and version on out and 0; an argument that is neither a NAME=value
// item nor one of the switches gives a line naming it and the usage's first line on err, and 2; so
// does a settings file that is there but cannot be read.
// nullopt: the program is to run.
std::optional<int> AnswerCommandLine(const Settings& settings, const CommandLineForm& form, std::ostream& out,
                                     std::ostream& err);

// The process's settings, set up once by the program's entry point.
Settings& Config();

}  // namespace rt
