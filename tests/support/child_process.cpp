// Test helper: runs a piece of a test in a forked process, e.g. as a second program or station.
#include "tests/support/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

namespace kvtest {

int RunInChild(const std::function<int()>& body, bool drop_privileges) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    constexpr uid_t kNobody = 65534;
    if (drop_privileges && ::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(125);
    ::_exit(body());
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace kvtest
