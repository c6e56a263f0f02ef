// Test helper: temporary host directories mapped as DOS drives, removed again afterwards.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvtest {

// Creates one temporary directory per letter and maps them (and nothing else) with
// rt::Dos().SetDrives; the first letter becomes the current drive, at its root. The destructor
// puts back the previous host working directory and drive map and removes the directories.
class TempDrives {
 public:
  explicit TempDrives(std::string_view letters = "CD");
  ~TempDrives();
  TempDrives(const TempDrives&) = delete;
  TempDrives& operator=(const TempDrives&) = delete;

  // The host directory of a drive, and the host path of a "/"-separated path below it.
  const std::string& Root(char letter) const;
  std::string Host(char letter, std::string_view relative) const;

  // Host-side set-up and inspection, bypassing the DOS view; directories are made as needed.
  void WriteFile(char letter, std::string_view relative, std::string_view bytes) const;
  void MakeDir(char letter, std::string_view relative) const;
  std::string ReadFile(char letter, std::string_view relative) const;
  bool HostExists(char letter, std::string_view relative) const;

 private:
  std::string letters_;
  std::vector<std::string> roots_;
  std::vector<std::pair<char, std::string>> previous_map_;
  std::string previous_cwd_;
};

}  // namespace kvtest
