// Test helper: every fault of a fault-injection loop, at every host file call that a clean run made.
#pragma once

#include <cerrno>
#include <cstdio>
#include <string>

#include "runtime/host_calls.h"

namespace kvtest {

inline constexpr const char* kCallKindNames[rt::host::kCallKinds] = {"open", "write",  "rename",  "link",
                                                                     "unlink", "sync", "truncate"};

// Calls fn(fault, name) for a kill, EIO and ENOSPC at every call that counts[kind] says a clean run
// made, then prints how many cases ran under title; returns that number.
template <typename Fn>
int ForEachFault(const char* title, const long* counts, Fn fn) {
  struct Way {
    bool kill;
    int error;
    const char* name;
  };
  static constexpr Way kWays[] = {{true, 0, "kill"}, {false, EIO, "EIO"}, {false, ENOSPC, "ENOSPC"}};
  int cases = 0;
  for (int kind = 0; kind < rt::host::kCallKinds; ++kind) {
    for (long nth = 1; nth <= counts[kind]; ++nth) {
      for (const Way& way : kWays) {
        const rt::host::Fault fault{static_cast<rt::host::CallKind>(kind), nth, way.kill, way.error};
        fn(fault, std::string(kCallKindNames[kind]) + " #" + std::to_string(nth) + " " + way.name);
        ++cases;
      }
    }
  }
  std::printf("%s: %d fault cases ran (calls per kind:", title, cases);
  for (int kind = 0; kind < rt::host::kCallKinds; ++kind) std::printf(" %s %ld", kCallKindNames[kind], counts[kind]);
  std::printf(")\n");
  return cases;
}

}  // namespace kvtest
