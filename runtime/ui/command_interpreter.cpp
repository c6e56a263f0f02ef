// The operator's command interpreter: COMSPEC resolved like any child program, run on the terminal.
#include "runtime/ui/command_interpreter.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "runtime/child_program.h"
#include "runtime/errors.h"
#include "runtime/fixed_string.h"
#include "runtime/host_files.h"
#include "runtime/settings.h"
#include "runtime/ui/terminal_handover.h"

namespace rt::ui {
namespace {

// The resolution sets the error state when it fails; the report that opened the stop box must
// not find another error afterwards.
std::optional<ChildCommand> ResolveKeepingTheError(const std::string& command_line) {
  const ErrorState pending = Error();
  std::optional<ChildCommand> command = PrepareCommand(command_line);
  if (pending.code == err::kNone) {
    ClearError();
  } else {
    SetErrorText(pending.code, pending.text, pending.file);
  }
  return command;
}

ChildCommand InterpreterCommand() {
  const std::string comspec(Clip(Config().Lookup("COMSPEC")));
  if (!comspec.empty()) {
    if (std::optional<ChildCommand> command = ResolveKeepingTheError(comspec)) return *command;
  }
  std::string program = host::FindHostProgram(comspec);
  if (program.empty()) {
    const char* shell = std::getenv("SHELL");
    program = host::FindHostProgram(shell ? shell : "");
  }
  if (program.empty()) program = "/bin/sh";
  return {program, {program}};
}

}  // namespace

int RunCommandInterpreter() {
  ChildCommand command = InterpreterCommand();
  std::vector<std::string> env = ChildEnvironment();
  std::vector<char*> argv = PointerVector(command.argv);
  std::vector<char*> envp = PointerVector(env);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int terminal = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal >= 0) {
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) posix_spawn_file_actions_adddup2(&actions, terminal, fd);
  }
  // Ctrl+C and Ctrl+\ at the interpreter's prompt are the interpreter's: this program waits on.
  const rt::ChildInterrupts interrupts;

  HandOverTerminal(false);
  pid_t pid = 0;
  int status = -1;
  if (::posix_spawn(&pid, command.program.c_str(), &actions, interrupts.Attributes(), argv.data(), envp.data()) == 0) {
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  TakeBackTerminal();

  posix_spawn_file_actions_destroy(&actions);
  if (terminal >= 0) ::close(terminal);
  return status;
}

}  // namespace rt::ui
