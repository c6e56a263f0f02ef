// Tests' host commands: runs a test's own fixed command line in a directory through /bin/sh.
#include "tests/support/host_command.h"

#include <sys/wait.h>

#include <cstdlib>

namespace kvtest {

int RunIn(const std::string& directory, const std::string& command) {
  std::string line = "cd '" + directory + "' && { " + command + " ; } </dev/null >/dev/null 2>&1";
  int status = std::system(line.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace kvtest
