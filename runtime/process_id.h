// The process id, asked of the kernel once per process instead of at every file operation.
#pragma once

#include <sys/types.h>

namespace rt {

// getpid(), kept up to date across fork().
pid_t ProcessId();

}  // namespace rt
