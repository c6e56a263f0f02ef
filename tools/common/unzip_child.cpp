// One ZIP member decoded by Info-ZIP's unzip, run as a child that writes the member to a pipe.
#include "tools/common/unzip_child.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include "runtime/host_files.h"
#include "tools/common/tool_start.h"

extern char** environ;

namespace tool {
namespace {

// unzip takes extra options from these variables; the stand-in's run must not depend on them.
bool IsUnzipOptionVariable(const char* entry) {
  return std::strncmp(entry, "UNZIP=", 6) == 0 || std::strncmp(entry, "UNZIPOPT=", 9) == 0;
}

std::vector<char*> ChildEnvironment() {
  std::vector<char*> env;
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (!IsUnzipOptionVariable(*entry)) env.push_back(*entry);
  env.push_back(nullptr);
  return env;
}

int WaitFor(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// unzip's pattern that matches exactly the name: every ASCII character other than a letter or a
// digit behind a backslash, so that no wildcard, set or leading "-" is read as such.
std::string UnzipLiteralPattern(const std::string& name) {
  std::string pattern;
  for (char c : name) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x80 && !std::isalnum(byte)) pattern += '\\';
    pattern += c;
  }
  return pattern;
}

}  // namespace

bool CopyThroughUnzip(const std::string& archive_host_path, const std::string& stored_name, SafeOutput& out) {
  const std::string program = rt::host::FindHostProgram("unzip");
  if (program.empty()) {
    Complain("cannot read this compression method: unzip is not installed");
    return false;
  }
  int pipe_ends[2];
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) {
    Complain(std::string("cannot start unzip: ") + std::strerror(errno));
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string pattern = UnzipLiteralPattern(stored_name);
  std::string archive = archive_host_path;
  std::string name = program;
  std::string p = "-p", end = "--";
  char* argv[] = {name.data(), p.data(), end.data(), archive.data(), pattern.data(), nullptr};
  std::vector<char*> env = ChildEnvironment();
  pid_t child = -1;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, env.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_ends[1]);
  if (spawned != 0) {
    ::close(pipe_ends[0]);
    Complain("cannot start unzip: " + std::string(std::strerror(spawned)));
    return false;
  }
  static char block[65536];
  bool refused = false;
  for (;;) {
    ssize_t n = ::read(pipe_ends[0], block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (!out.Write(block, static_cast<size_t>(n))) {
      refused = true;
      ::kill(child, SIGKILL);
      break;
    }
  }
  ::close(pipe_ends[0]);
  const int status = WaitFor(child);
  if (refused) return true;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  constexpr int kUnsupported = 81;  // unzip's code for a method or encryption it does not know
  std::string why = !WIFEXITED(status)                   ? "it ended by a signal"
                    : WEXITSTATUS(status) == kUnsupported ? "its method is not supported"
                                                          : "exit code " + std::to_string(WEXITSTATUS(status));
  Complain("unzip could not decode " + stored_name + ": " + why);
  return false;
}

}  // namespace tool
