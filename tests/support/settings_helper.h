// Test helper: sets the process's settings from a command line and an environment, no settings file.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "runtime/settings.h"

namespace kvtest {

inline void UseSettings(std::vector<std::string> args, std::map<std::string, std::string> env = {}) {
  args.insert(args.begin(), "kestrova");
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  rt::Config().Init(static_cast<int>(argv.size()), argv.data(), std::string());
  rt::Config().SetEnvironment(std::move(env));
}

}  // namespace kvtest
