// Settings: command-line items NAME=value, then the program's .INI file, then the environment.
#include "runtime/settings.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <ostream>

#include "runtime/host_files.h"
#include "runtime/strings.h"

// Collects settings from three sources and answers queries by name. Init stores the arguments,
// finds an .INI file beside the executable and reads it once into a map with upper-case keys;
// Lookup then asks the arguments, that map and the environment, and the first value that is not
// blank wins. Before Init has run, only the environment can answer.
extern char** environ;

namespace rt {
namespace {

std::string_view TrimmedView(std::string_view text) {
  const char* space = " \t\r\n";
  size_t first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(space);
  return text.substr(first, last - first + 1);
}

bool Blank(std::string_view value) { return value.find_first_not_of(' ') == std::string_view::npos; }

// Splits "NAME=value" in place, both parts trimmed; nullopt when the text holds no "=" or no name.
// A start asks for some thirty names, most of them given nowhere: no item is copied to compare it.
std::optional<std::pair<std::string_view, std::string_view>> SplitItem(std::string_view item) {
  size_t eq = item.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  std::string_view name = TrimmedView(item.substr(0, eq));
  if (name.empty()) return std::nullopt;
  return std::make_pair(name, TrimmedView(item.substr(eq + 1)));
}

std::string BaseNameWithoutExtension(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  // The last dot alone counts, so "app.v2.exe" becomes "app.v2"; a name such as ".tool", whose
  // only dot comes first, stays whole.
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

// The executable's own file: argv[0] when it names a path, else what the kernel says.
std::string ExecutablePath(const std::string& argv0) {
  if (argv0.find('/') != std::string::npos) return argv0;
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return argv0;
  // readlink writes no terminating zero, so its count sets the length.
  return std::string(buffer, static_cast<size_t>(n));
}

// The items of the settings file at path; error gets why a file that is there could not be read
// whole (a program that ran without its drive map would act on the wrong host directories).
std::map<std::string, std::string> ReadIni(const std::string& path, std::string& error) {
  std::map<std::string, std::string> values;
  error.clear();
  if (path.empty()) return values;
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    const std::string_view text = TrimmedView(line);
    if (text.empty() || text.front() == ';') continue;
    if (auto item = SplitItem(text)) values.emplace(Upper(item->first), item->second);
  }
  if (!in.is_open() || in.bad()) error = std::strerror(errno != 0 ? errno : EIO);
  return values;
}

// The value of name ignoring case: an exact spelling first, else the first in byte order.
std::optional<std::string> MapValueNoCase(const std::map<std::string, std::string>& values, std::string_view name) {
  if (auto it = values.find(std::string(name)); it != values.end()) return it->second;
  for (const auto& [key, value] : values) {
    if (EqualsNoCase(key, name)) return value;
  }
  return std::nullopt;
}

// The environment variable ignoring case: an exact spelling first.
std::optional<std::string> HostEnvironment(std::string_view name) {
  std::string exact(name);
  if (const char* value = std::getenv(exact.c_str())) return std::string(value);
  // Each item is compared only as far as it agrees with the name (mostly its first character), not
  // measured in full: programs that start often (the stand-in archivers) look up some thirty names.
  // Names hold no "=", so only an item with one right after the name can match.
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const char* item = *entry;
    size_t i = 0;
    while (i < name.size() && item[i] != '\0' && UpperChar(item[i]) == UpperChar(name[i])) ++i;
    if (i == name.size() && item[i] == '=') return std::string(item + i + 1);
  }
  return std::nullopt;
}

}  // namespace

void Settings::Init(int argc, const char* const* argv, std::optional<std::string> ini_override) {
  const std::string program = argc > 0 && argv[0] != nullptr ? argv[0] : "";
  args_.clear();
  for (int i = 1; i < argc; ++i) args_.emplace_back(argv[i]);
  if (ini_override) {
    ini_path_ = *ini_override;
  } else {
    const std::string exe = ExecutablePath(program);
    const std::string dir = host::ParentOf(exe);
    const std::optional<std::string> ini =
        host::MatchEntry(dir, BaseNameWithoutExtension(program.empty() ? exe : program) + ".INI");
    ini_path_ = ini ? host::Join(dir, *ini) : std::string();
  }
  ini_ = ReadIni(ini_path_, ini_error_);
}

void Settings::SetEnvironment(std::map<std::string, std::string> env) { env_ = std::move(env); }

bool Settings::Switch(std::string_view name) const {
  for (const std::string& arg : args_) {
    if (EqualsNoCase(arg, name)) return true;
  }
  return false;
}

std::optional<std::string> Settings::CommandItem(std::string_view name) const {
  for (const std::string& arg : args_) {
    if (auto item = SplitItem(arg); item && EqualsNoCase(item->first, name)) return std::string(item->second);
  }
  return std::nullopt;
}

std::string Settings::Lookup(std::string_view name) const {
  // A blank value counts as not given, so the next source is asked.
  if (auto value = CommandItem(name); value && !Blank(*value)) return *value;
  if (auto it = ini_.find(Upper(name)); it != ini_.end() && !Blank(it->second)) return it->second;
  // A map given to SetEnvironment replaces the process environment entirely; a name missing from
  // it is not looked up there.
  std::optional<std::string> env = env_ ? MapValueNoCase(*env_, name) : HostEnvironment(name);
  return env && !Blank(*env) ? *env : std::string();
}

std::optional<int> AnswerCommandLine(const Settings& settings, const CommandLineForm& form, std::ostream& out,
                                     std::ostream& err) {
  for (const std::string& arg : settings.Arguments()) {
    if (arg == "--help") {
      out << "Usage: " << form.usage << std::flush;
      return 0;
    }
    if (arg == "--version") {
      out << form.program << ' ' << form.version << '\n' << std::flush;
      return 0;
    }
  }
  if (!settings.SettingsFileError().empty()) {
    err << form.program << ": cannot read the settings file " << settings.SettingsFilePath() << ": "
        << settings.SettingsFileError() << '\n' << std::flush;
    return 2;
  }
  for (const std::string& arg : settings.Arguments()) {
    const bool known = SplitItem(arg) || std::any_of(form.switches.begin(), form.switches.end(),
                                                     [&](std::string_view name) { return EqualsNoCase(arg, name); });
    if (!known) {
      err << form.program << ": unknown argument \"" << arg << "\"\nUsage: "
          << form.usage.substr(0, form.usage.find('\n') + 1) << std::flush;
      return 2;
    }
  }
  return std::nullopt;
}

Settings& Config() {
  static Settings settings;
  return settings;
}

}  // namespace rt
