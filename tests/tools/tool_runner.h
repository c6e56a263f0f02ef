// Test helpers for the stand-in programs: scratch directories, runs of the built tools, small archives.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvtest {

// A fresh directory under /tmp with an 8.3 name, removed with everything in it afterwards.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string Path(std::string_view relative) const { return path_ + "/" + std::string(relative); }
  // Writes a file (making its directory) and reads one back; Read gives "" for a missing file.
  void Write(std::string_view relative, std::string_view content) const;
  std::string Read(std::string_view relative) const;
  bool Exists(std::string_view relative) const;  // also a dangling link
  // The names in a directory of the scratch tree, sorted, without "." and "..".
  std::vector<std::string> List(std::string_view relative = ".") const;

 private:
  std::string path_;
};

struct RunResult {
  int exit_code = -1;
  std::string output;  // standard output and standard error together
};

// Runs a built tool (KV_BINARY_DIR/tools/NAME) in cwd with input on its standard input; the
// environment holds PATH=the tools' directory:/usr/bin:/bin and no DRIVE_x, so C: is "/".
RunResult RunTool(std::string_view name, const std::vector<std::string>& args, const std::string& cwd,
                  std::string_view input = {});
// Runs any host program the same way (lhasa, unzip), found by its path.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                     std::string_view input = {});
std::string ToolsDirectory();

using ArchiveFiles = std::vector<std::pair<std::string, std::string>>;  // stored name, content
// A ZIP archive made with libzip, holding the names exactly as given (stored: no compression).
void MakeZip(const std::string& host_path, const ArchiveFiles& files, bool stored = false);
// An LHA archive of stored members made by the tools' own writer, names exactly as given.
void MakeLha(const std::string& host_path, const ArchiveFiles& files);
// Name and content of every regular member, read back with libarchive (ZIP or LHA).
ArchiveFiles ReadArchive(const std::string& host_path);

}  // namespace kvtest
