// Test helper: runs a piece of a test in a forked process, e.g. as a second program or station.
#pragma once

#include <functional>

namespace kvtest {

// Runs body in a forked child and returns its result (the child's exit code; -1 when it did not
// end normally). With drop_privileges a child running as root first becomes "nobody", so that
// host permissions apply to it as they do to an ordinary user.
int RunInChild(const std::function<int()>& body, bool drop_privileges = false);

}  // namespace kvtest
