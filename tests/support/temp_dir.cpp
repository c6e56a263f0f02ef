// Test helper: a fresh host directory below /tmp, removed with its contents when the helper goes.
#include "tests/support/temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

namespace kvtest {

TempDir::TempDir(std::string_view prefix) : path_("/tmp/" + std::string(prefix) + "_XXXXXX") {
  if (::mkdtemp(path_.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace kvtest
