// For fuzz targets that must end on every input: an input that runs for ten seconds counts as a hang.
#pragma once

#include <vector>

// libFuzzer waits twenty minutes before it calls an input a hang, far past a bounded run. The
// shorter limit goes first on the command line, so that a -timeout given there still wins.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static char limit[] = "-timeout=10";
  static std::vector<char*> args;
  args.assign(*argv, *argv + *argc);
  args.insert(args.begin() + 1, limit);
  args.push_back(nullptr);
  *argc = static_cast<int>(args.size()) - 1;
  *argv = args.data();
  return 0;
}
