// Writing a file without following symbolic links: a private temporary file, moved into place at the end.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace tool {

// The file is written under a fresh name created exclusively beside the target, so no existing
// file or link is ever opened for writing; Finish renames it to the target, which replaces a link
// itself rather than what it points to. An unfinished file is removed.
class SafeOutput {
 public:
  enum class Result { kDone, kExists, kFailed };

  SafeOutput() = default;
  SafeOutput(const SafeOutput&) = delete;
  SafeOutput& operator=(const SafeOutput&) = delete;
  ~SafeOutput();

  bool Begin(const std::string& target_host_path);
  // A write that would take the file beyond max_bytes fails and abandons the file.
  void LimitSize(uint64_t max_bytes) { limit_ = max_bytes; }
  bool Write(const void* data, size_t size);
  bool OverLimit() const { return over_limit_; }
  void SetModificationTime(time_t when);
  // replace: an existing file of the target's name is replaced; else the result is kExists.
  Result Finish(bool replace);
  void Abandon();

  // What went wrong last, for a message.
  const std::string& Problem() const { return problem_; }

 private:
  bool Fail(const std::string& what);

  std::string target_;
  std::string temporary_;
  int fd_ = -1;
  std::optional<uint64_t> limit_;
  uint64_t written_ = 0;
  bool over_limit_ = false;
  std::string problem_;
};

}  // namespace tool
