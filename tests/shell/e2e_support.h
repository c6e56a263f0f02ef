// End-to-end test helpers: the kestrova program of this build, a tmux terminal to drive it, a plain run.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/host_file.h"

namespace kvtest {

inline std::string KestrovaProgram() { return std::string(KV_BINARY_DIR) + "/shell/kestrova"; }

// The PATH that the installed settings file gives kestrova: this build's stand-ins first, then the
// system's programs (Debian's arj).
inline std::string StandInPath() { return std::string(KV_BINARY_DIR) + "/tools:/usr/bin:/bin"; }

// Output of a fixed command line that the test writes itself.
inline std::string CommandOutput(const std::string& command) {
  std::string out;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    std::array<char, 4096> chunk;
    size_t n;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0) out.append(chunk.data(), n);
    pclose(pipe);
  }
  return out;
}

inline bool TmuxInstalled() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

// Polls until done() holds; false when it still does not after a generous bound, so that a
// program that hangs fails the test instead of stopping the test run.
template <typename Done>
bool Eventually(Done done) {
  for (int i = 0; i < 600; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

// An 80 by 25 terminal in a tmux server of its own, running sh in a directory.
class TmuxTerminal {
 public:
  explicit TmuxTerminal(const std::string& directory)
      : socket_("kv_e2e_" + std::to_string(getpid()) + "_" + std::to_string(Counter()++)) {
    Tmux("-f /dev/null new-session -d -x 80 -y 25 -s main -c '" + directory + "' sh");
  }
  ~TmuxTerminal() { Tmux("kill-server"); }
  TmuxTerminal(const TmuxTerminal&) = delete;
  TmuxTerminal& operator=(const TmuxTerminal&) = delete;

  // Types a command line into the shell and presses Enter.
  void Run(const std::string& command_line) {
    Tmux("send-keys -t main -l '" + command_line + "'");
    Keys("Enter");
  }
  // tmux key names: "Enter", "C-x", "M-f".
  void Keys(const std::string& names) { Tmux("send-keys -t main " + names); }
  std::string Screen() { return CommandOutput("tmux -L " + socket_ + " capture-pane -p -t main"); }
  bool Shows(const std::string& text) {
    return Eventually([&] { return Screen().find(text) != std::string::npos; });
  }

 private:
  static int& Counter() {
    static int counter = 0;
    return counter;
  }
  void Tmux(const std::string& arguments) {
    std::system(("tmux -L " + socket_ + " " + arguments + " >/dev/null 2>&1").c_str());
  }
  std::string socket_;
};

// The shell command line that starts kestrova on drive C: = directory with the arguments (which may
// redirect its output) and then notes its exit code as "rc=N" in the file "rc" of the directory.
inline std::string StartedInTerminal(const std::string& directory, const std::string& arguments) {
  return "PATH=" + StandInPath() + " DRIVE_C=" + directory + " " + KestrovaProgram() + arguments + "; echo rc=$? > " +
         directory + "/rc";
}

// A file's text once it holds a whole line; what it holds after a generous wait when it never does.
inline std::string TextWhenWritten(const std::string& path) {
  Eventually([&] { return ReadHostFile(path).find('\n') != std::string::npos; });
  return ReadHostFile(path);
}

// The terminal's modes as `stty -a` prints them, typed into the terminal's shell (then_type follows
// on the same line, e.g. "; exit").
inline std::string TerminalModes(TmuxTerminal& terminal, const std::string& file, const std::string& then_type = "") {
  terminal.Run("stty -a > " + file + then_type);
  Eventually([&] { return ReadHostFile(file).find("icanon") != std::string::npos; });
  return ReadHostFile(file);
}

// The modes of a terminal that a program has given back: line editing and echo on again.
inline void ExpectCookedModes(const std::string& modes) {
  EXPECT_NE(modes.find("icanon"), std::string::npos) << "no modes were written";
  EXPECT_EQ(modes.find("-icanon"), std::string::npos) << modes;
  EXPECT_EQ(modes.find("-echo "), std::string::npos) << modes;
}

struct PlainRun {
  bool ended = false;
  int exit_code = -1;
};

// Runs kestrova with no terminal at all: a session of its own without a controlling terminal,
// standard input from /dev/null, standard output and error into files, no TERM.
inline PlainRun RunWithoutTerminal(const std::string& directory, const std::vector<std::string>& args,
                                   const std::string& out_file, const std::string& err_file,
                                   const std::string& path_setting = StandInPath()) {
  const std::string program = KestrovaProgram();
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    unsetenv("TERM");
    setenv("DRIVE_C", directory.c_str(), 1);
    setenv("PATH", path_setting.c_str(), 1);
    if (chdir(directory.c_str()) != 0) _exit(126);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  PlainRun run;
  int status = 0;
  run.ended = Eventually([&] { return waitpid(child, &status, WNOHANG) == child; });
  if (!run.ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return run;
  }
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace kvtest
