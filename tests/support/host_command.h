// Tests' host commands: runs a fixed command line of a test (the real zip and arj tools) in a directory.
#pragma once

#include <string>

namespace kvtest {

// Runs command through /bin/sh in directory, standard input from /dev/null and output discarded;
// returns its exit code. Only for command lines a test writes itself.
int RunIn(const std::string& directory, const std::string& command);

}  // namespace kvtest
