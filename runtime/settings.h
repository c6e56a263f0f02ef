// Settings: command-line items NAME=value, then the program's .INI file, then the environment.
#pragma once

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

 private:
  std::vector<std::string> args_;
  std::string ini_path_;
  std::map<std::string, std::string> ini_;  // upper-case names
  std::optional<std::map<std::string, std::string>> env_;
};

// The process's settings, set up once by the program's entry point.
Settings& Config();

}  // namespace rt
