// The process id, asked of the kernel once per process instead of at every file operation.
#include "runtime/process_id.h"

#include <pthread.h>
#include <unistd.h>

namespace rt {
namespace {

pid_t cached = 0;

void TakeChildId() { cached = ::getpid(); }

}  // namespace

pid_t ProcessId() {
  // The per-process registries compare this at every use to notice that they were forked, so
  // the child must see its own id at once: the fork handler sets it before fork() returns.
  static const bool registered = [] {
    ::pthread_atfork(nullptr, nullptr, TakeChildId);
    cached = ::getpid();
    return true;
  }();
  (void)registered;
  return cached;
}

}  // namespace rt
