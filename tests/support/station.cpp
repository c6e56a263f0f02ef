// Test helper: a second station, a forked process that carries out one data-file call per command.
#include "tests/support/station.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "runtime/errors.h"

namespace kvtest {

// A forked child and its parent talk over two pipes. Run sends a fixed-size StationCommand down
// one and blocks until the error code comes back on the other; in the child, serve reaches Answer,
// which loops over commands until its read fails. Both processes use the same members for opposite
// pipe ends, and the child leaves by _exit, so it does not go on into the parent's test code.
Station::Station(const std::function<void(Station&)>& serve) {
  int to_child[2];
  int to_parent[2];
  if (pipe(to_child) != 0 || pipe(to_parent) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    close(to_child[1]);
    close(to_parent[0]);
    commands_ = to_child[0];
    replies_ = to_parent[1];
    serve(*this);
    _exit(0);
  }
  // With its own copy open, the parent's read would block after the child's death instead of
  // ending.
  close(to_child[0]);
  close(to_parent[1]);
  commands_ = to_child[1];
  replies_ = to_parent[0];
}

Station::~Station() {
  // Closing comes before waiting: end of file is what stops Answer's loop.
  close(commands_);
  close(replies_);
  if (pid_ > 0) waitpid(pid_, nullptr, 0);
}

int Station::Run(char op, int arg, std::string_view text) {
  StationCommand command{op, arg, {}};
  // Copies at most 63 bytes, so the zeroed array stays terminated.
  std::memcpy(command.text, text.data(), std::min(text.size(), sizeof command.text - 1));
  int code = -1;
  if (write(commands_, &command, sizeof command) != sizeof command) return -1;
  if (read(replies_, &code, sizeof code) != sizeof code) return -1;
  return code;
}

void Station::Kill() {
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

void Station::Answer(const Handler& handle) {
  StationCommand command{};
  while (read(commands_, &command, sizeof command) == sizeof command) {
    rt::ClearError();
    handle(command);
    const int code = rt::ErrorCode();
    if (write(replies_, &code, sizeof code) != sizeof code) return;
  }
}

}  // namespace kvtest
