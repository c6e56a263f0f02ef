// Test helper: a fresh host directory below /tmp, removed with its contents when the helper goes.
#pragma once

#include <string>
#include <string_view>

namespace kvtest {

class TempDir {
 public:
  // The directory is /tmp/<prefix>_XXXXXX; a failure to make it throws, failing the test.
  explicit TempDir(std::string_view prefix);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace kvtest
