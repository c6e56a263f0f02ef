// Child programs: DOS command lines resolved through the DOS view and run with posix_spawn, never a shell.
#include "runtime/child_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "runtime/dos_view.h"
#include "runtime/errors.h"
#include "runtime/host_files.h"
#include "runtime/settings.h"
#include "runtime/strings.h"

extern char** environ;

namespace rt {
namespace {

std::function<void(bool)> g_before_child;
std::function<void()> g_after_child;
ChildConsole g_console = ChildConsole::kInherit;
int g_last_result = 0;
std::string g_last_errors;

bool IsDosPath(std::string_view arg) {
  if (arg.find('\\') != std::string_view::npos) return true;
  return arg.size() >= 2 && arg[1] == ':' && std::isalpha(static_cast<unsigned char>(arg[0]));
}

bool HasWildcard(std::string_view arg) { return arg.find_first_of("*?") != std::string_view::npos; }

bool IsRegularFile(const std::string& host_path) {
  struct stat st {};
  return ::stat(host_path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool HasExtension(std::string_view arg, BareFileExtensions extensions) {
  size_t dot = arg.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string ext = Upper(arg.substr(dot + 1));
  return std::find(extensions.begin(), extensions.end(), ext) != extensions.end();
}

std::string HostCwd() {
  std::error_code ec;
  auto cwd = std::filesystem::current_path(ec);
  return ec ? std::string() : cwd.string();
}

// A DOS path becomes its host path: relative stays relative (so "..\X.ZIP" reads "../x.zip"),
// a path with a drive or a leading "\" becomes absolute.
std::string HostArgument(std::string_view arg) {
  std::optional<std::string> host = Dos().HostPath(arg);
  if (!host) return std::string(arg);
  bool relative = !(arg.size() >= 2 && arg[1] == ':') && arg.front() != '\\';
  if (!relative) return *host;
  std::string cwd = HostCwd();
  if (cwd.empty()) return *host;
  std::filesystem::path rel = std::filesystem::path(*host).lexically_relative(cwd);
  if (rel.empty()) return *host;
  // A path that leads back into the current directory ("..\UP\-D.ARJ") must not read as a switch.
  return rel.string().starts_with('-') ? "./" + rel.string() : rel.string();
}

// A bare file name of the current directory reaches the child by its real host name, behind "./".
std::optional<std::string> BareFileArgument(std::string_view arg, BareFileExtensions bare_files) {
  if (arg.empty() || IsDosPath(arg) || HasWildcard(arg) || arg.find('/') != std::string_view::npos) return std::nullopt;
  if (!HasExtension(arg, bare_files)) return std::nullopt;
  std::optional<std::string> host = Dos().HostPath(arg);
  if (!host || !IsRegularFile(*host)) return std::nullopt;
  return "./" + std::filesystem::path(*host).filename().string();
}

std::string TranslateArgument(const std::string& arg, BareFileExtensions bare_files) {
  if (IsDosPath(arg)) return HostArgument(arg);
  if (auto file = BareFileArgument(arg, bare_files)) return *file;
  return arg;
}

// The name of a "NAME=value" entry of the environment.
std::string_view VariableName(std::string_view entry) { return entry.substr(0, entry.find('=')); }

// Variables that the children get from this program's settings (or not at all), never as the
// host environment spells them.
bool SetByThisProgram(std::string_view name) {
  if (EqualsNoCase(name, "PATH") || EqualsNoCase(name, "COMSPEC") || EqualsNoCase(name, "KESTROVA_RUN")) return true;
  return name.size() == 7 && EqualsNoCase(name.substr(0, 6), "DRIVE_") && std::isalpha(static_cast<unsigned char>(name[6]));
}

void AddVariable(std::vector<std::string>& env, std::string_view name, const std::string& value) {
  if (!value.empty()) env.push_back(std::string(name) + "=" + value);
}

// A host directory joins the list once; one whose name holds the list's separator cannot.
void AddHostDirectory(std::vector<std::string>& directories, std::string_view directory) {
  if (directory.empty() || directory.front() != '/' || directory.find(':') != std::string_view::npos) return;
  if (std::find(directories.begin(), directories.end(), directory) == directories.end())
    directories.emplace_back(directory);
}

void AddHostList(std::vector<std::string>& directories, std::string_view list) {
  for (size_t start = 0; start <= list.size();) {
    size_t end = std::min(list.find(':', start), list.size());
    AddHostDirectory(directories, list.substr(start, end - start));
    start = end + 1;
  }
}

// The PATH setting as host programs read it: DOS-form entries become the host directories they
// name, host-form entries stay. The host's own PATH follows (what is not there already), so that
// host programs that a child starts still find the system's tools. Empty and relative host entries
// are left out: they would make the working directory a search directory.
std::string HostPathList(std::string_view setting) {
  std::vector<std::string> directories;
  std::string_view value = setting.substr(std::min(setting.find_first_not_of(' '), setting.size()));
  if (!value.empty() && value.front() == '/') {
    AddHostList(directories, value);
  } else {
    for (const std::string& entry : Dos().PathDirectories(value)) {
      if (entry.front() == '/') {
        AddHostDirectory(directories, entry);
      } else if (std::optional<std::string> host = Dos().HostPath(entry)) {
        AddHostDirectory(directories, *host);
      }
    }
  }
  if (const char* own = std::getenv("PATH")) AddHostList(directories, own);
  std::string list;
  for (const std::string& directory : directories) {
    if (!list.empty()) list.push_back(':');
    list += directory;
  }
  return list;
}

// A drive as the DOS view maps it: a relative setting would name another directory in a child
// that starts in another working directory.
std::string DriveValue(char letter, const std::string& setting) {
  std::string directory = Dos().DriveDirectory(letter);
  return directory.empty() ? setting : directory;
}

// While it lives, children spawned inherit a file-size limit and an ignored SIGXFSZ; the program's
// own limit and disposition come back as soon as the child has started.
class InheritedFileSizeLimit {
 public:
  explicit InheritedFileSizeLimit(bool active) : active_(active) {
    if (!active_) return;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &old_action_);
    ::getrlimit(RLIMIT_FSIZE, &old_limit_);
    rlimit capped = old_limit_;
    // One byte over the cap, so that a file a program cut at the limit is told apart from a
    // member of exactly the cap's size (ours stop at the cap itself).
    capped.rlim_cur = std::min<rlim_t>(kExtractionFileCap + 1, old_limit_.rlim_cur);
    ::setrlimit(RLIMIT_FSIZE, &capped);
  }
  ~InheritedFileSizeLimit() {
    if (!active_) return;
    ::setrlimit(RLIMIT_FSIZE, &old_limit_);
    sigaction(SIGXFSZ, &old_action_, nullptr);
  }
  InheritedFileSizeLimit(const InheritedFileSizeLimit&) = delete;
  InheritedFileSizeLimit& operator=(const InheritedFileSizeLimit&) = delete;

 private:
  bool active_;
  rlimit old_limit_ {};
  struct sigaction old_action_ {};
};

// An unnamed file on disk, gone when closed: a child's error output may be long.
std::unique_ptr<std::FILE, int (*)(std::FILE*)> ChildErrorFile() {
  return {std::tmpfile(), std::fclose};
}

// The last kChildErrorsKept bytes of a child's error output: its final complaint.
std::string TailOf(std::FILE* file) {
  constexpr long kChildErrorsKept = 4096;
  if (std::fseek(file, 0, SEEK_END) != 0) return {};
  const long size = std::ftell(file);
  std::fseek(file, std::max(0L, size - kChildErrorsKept), SEEK_SET);
  std::string text(static_cast<size_t>(std::min(size, kChildErrorsKept)), '\0');
  text.resize(std::fread(text.data(), 1, text.size(), file));
  return text;
}

// The environment built for the children of a ChildEnvironmentScope's time, and the host
// environment it was built from: a variable set in the meantime has it built again.
struct HeldEnvironment {
  int scopes = 0;
  std::vector<std::string> strings;
  std::vector<char*> built_from;  // environ's entries at the time
};
HeldEnvironment g_held_environment;

char** EndOfEnviron() {
  char** e = environ;
  while (e != nullptr && *e != nullptr) ++e;
  return e;
}

bool EnvironUnchanged(const std::vector<char*>& seen) {
  size_t i = 0;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e, ++i) {
    if (i == seen.size() || seen[i] != *e) return false;
  }
  return i == seen.size();
}

// The environment of one child: the settings part as ChildEnvironment gives it (held while a
// ChildEnvironmentScope lives), then what differs from run to run.
class SpawnEnvironment {
 public:
  SpawnEnvironment(std::string_view run_kind, bool capped) {
    own_.push_back("KESTROVA_RUN=" + std::string(run_kind));
    if (capped) own_.push_back(std::string(kExtractionCapVariable) + "=" + std::to_string(kExtractionFileCap));
    HeldEnvironment& held = g_held_environment;
    std::vector<std::string>* base = &base_;
    if (held.scopes > 0) {
      if (held.strings.empty() || !EnvironUnchanged(held.built_from)) {
        held.strings = ChildEnvironment();
        held.built_from.assign(environ, EndOfEnviron());
      }
      base = &held.strings;
    } else {
      base_ = ChildEnvironment();
    }
    pointers_ = PointerVector(*base);
    pointers_.pop_back();
    for (std::string& entry : own_) pointers_.push_back(entry.data());
    pointers_.push_back(nullptr);
  }
  char* const* Pointers() { return pointers_.data(); }

 private:
  std::vector<std::string> base_;  // the settings part when no scope holds one
  std::vector<std::string> own_;
  std::vector<char*> pointers_;
};

// Starts the child with standard input from /dev/null (and, when the display is left alone, its
// output there too), interrupts reaching only the child, and waits for its end.
int SpawnAndWait(ChildCommand& command, int mode, std::string_view run_kind, ChildWrites writes) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> errors(nullptr, std::fclose);
  if (mode == screen_mode::kLeaveDisplay) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  } else if (g_console == ChildConsole::kQuiet) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  } else if (g_console == ChildConsole::kTerminal) {
    // The windows stay on the terminal: what the child prints would be drawn over them or left on
    // the terminal's normal screen. Its error output is kept for the report of a failed run.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    errors = ChildErrorFile();
    if (errors) posix_spawn_file_actions_adddup2(&actions, ::fileno(errors.get()), STDERR_FILENO);
  }
  const ChildInterrupts interrupts;
  const bool capped = writes == ChildWrites::kExtraction;
  SpawnEnvironment env(run_kind, capped);
  std::vector<char*> argv = PointerVector(command.argv);
  pid_t pid = 0;
  int spawn_error;
  {
    const InheritedFileSizeLimit limit(capped);
    spawn_error = posix_spawn(&pid, command.program.c_str(), &actions, interrupts.Attributes(), argv.data(),
                              env.Pointers());
  }
  int result = run_result::kNotStarted;
  if (spawn_error != 0) {
    SetErrorFromErrno(spawn_error, command.program);
  } else {
    int status = 0;
    pid_t waited;
    do {
      waited = ::waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited == pid && WIFEXITED(status)) {
      result = WEXITSTATUS(status);
    } else {
      result = run_result::kAbnormalEnd;
    }
    ClearError();
  }
  posix_spawn_file_actions_destroy(&actions);
  g_last_errors = result != 0 && errors ? TailOf(errors.get()) : std::string();
  return result;
}

int Run(std::string_view command_line, int mode, std::string_view run_kind, ChildWrites writes,
        BareFileExtensions bare_files) {
  std::optional<ChildCommand> command = PrepareCommand(command_line, bare_files);
  if (!command) {
    g_last_result = run_result::kNotStarted;
    return g_last_result;
  }
  // Drawing windows on the terminal, the program keeps it: switching screens for every archiver
  // run of a processing run made the screen flicker.
  bool hand_over = (mode == screen_mode::kHandOver || mode == screen_mode::kBlankFirst) &&
                   g_console != ChildConsole::kTerminal;
  if (hand_over && g_before_child) g_before_child(mode == screen_mode::kBlankFirst);
  g_last_result = SpawnAndWait(*command, mode, run_kind, writes);
  if (hand_over && g_after_child) g_after_child();
  return g_last_result;
}

}  // namespace

void SetTerminalHandover(std::function<void(bool blank_first)> before, std::function<void()> after) {
  g_before_child = std::move(before);
  g_after_child = std::move(after);
}

void SetChildConsole(ChildConsole console) { g_console = console; }

std::vector<std::string> ChildEnvironment() {
  // Translating the PATH must not disturb the error a caller is about to report.
  const ErrorState pending = Error();
  std::vector<std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    if (!SetByThisProgram(VariableName(*e))) env.emplace_back(*e);
  }
  AddVariable(env, "PATH", HostPathList(Config().Lookup("PATH")));
  AddVariable(env, "COMSPEC", Config().Lookup("COMSPEC"));
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::string name = std::string("DRIVE_") + letter;
    std::string setting(Clip(Config().Lookup(name)));
    AddVariable(env, name, setting.empty() ? setting : DriveValue(letter, setting));
  }
  if (pending.code == err::kNone) {
    ClearError();
  } else {
    SetErrorText(pending.code, pending.text, pending.file);
  }
  return env;
}

ChildEnvironmentScope::ChildEnvironmentScope() { ++g_held_environment.scopes; }

ChildEnvironmentScope::~ChildEnvironmentScope() {
  if (--g_held_environment.scopes == 0) g_held_environment = HeldEnvironment{};
}

ChildInterrupts::ChildInterrupts() {
  posix_spawnattr_init(&attributes_);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  sigset_t empty;
  sigemptyset(&empty);
  posix_spawnattr_setsigdefault(&attributes_, &defaults);
  posix_spawnattr_setsigmask(&attributes_, &empty);
  posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &old_int_);
  sigaction(SIGQUIT, &ignore, &old_quit_);
}

ChildInterrupts::~ChildInterrupts() {
  sigaction(SIGINT, &old_int_, nullptr);
  sigaction(SIGQUIT, &old_quit_, nullptr);
  posix_spawnattr_destroy(&attributes_);
}

std::vector<char*> PointerVector(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

std::optional<DosView::Program> FindProgram(std::string_view name) {
  if (name.empty()) return std::nullopt;
  if (auto found = Dos().ResolveProgram(name, Config().Lookup("PATH"))) return found;
  std::string host(name);
  if (host.front() == '/' && host::IsExecutableFile(host)) return DosView::Program{host, false};
  return std::nullopt;
}

std::optional<ChildCommand> PrepareCommand(std::string_view command_line, BareFileExtensions bare_files) {
  std::vector<std::string> words = SplitWords(command_line);
  if (words.empty()) {
    SetError(err::kFileNotFound);
    return std::nullopt;
  }
  std::optional<DosView::Program> program = FindProgram(words[0]);
  if (!program) {
    SetError(err::kFileNotFound, words[0]);
    return std::nullopt;
  }
  ChildCommand command;
  if (program->is_batch) {
    // A batch file is carried out by the command interpreter, which reads its arguments as DOS text.
    std::vector<std::string> comspec_words = SplitWords(Config().Lookup("COMSPEC"));
    std::string comspec = comspec_words.empty() ? std::string() : comspec_words.front();
    std::optional<DosView::Program> interpreter = FindProgram(comspec);
    if (!interpreter || interpreter->is_batch) {
      SetError(err::kFileNotFound, comspec);
      return std::nullopt;
    }
    command.program = interpreter->host_path;
    command.argv = {comspec, "/C", Dos().DosPathOfHost(program->host_path).value_or(program->host_path)};
    command.argv.insert(command.argv.end(), words.begin() + 1, words.end());
    return command;
  }
  command.program = program->host_path;
  command.argv.push_back(words[0]);
  for (size_t i = 1; i < words.size(); ++i) command.argv.push_back(TranslateArgument(words[i], bare_files));
  return command;
}

int RunPlain(std::string_view command_line, int mode, ChildWrites writes, BareFileExtensions bare_files) {
  return Run(command_line, mode, "PLAIN", writes, bare_files);
}

int RunSwapping(std::string_view command_line, int mode, ChildWrites writes, BareFileExtensions bare_files) {
  return Run(command_line, mode, "SWAP", writes, bare_files);
}

int LastRunResult() { return g_last_result; }

const std::string& LastRunErrors() { return g_last_errors; }

}  // namespace rt
