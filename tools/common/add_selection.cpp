// The files an add command names: DOS wildcard searches over the arguments, each file once.
#include "tools/common/add_selection.h"

#include <set>

#include "tools/common/file_search.h"
#include "tools/common/tool_paths.h"
#include "tools/common/tool_start.h"

namespace tool {

// Settles where an add command writes and which files it takes, the archive's path serving as
// skip_host_path so that the archive is not added to itself.
std::optional<std::string> ArchiveToAddTo(const ToolCommand& command, int& failure_code) {
  std::optional<std::string> host = ToHostPath(command.archive);
  if (!host) {
    Complain("cannot place archive " + command.archive);
    failure_code = exit_code::kBadArchive;
    return std::nullopt;
  }
  if (command.names.empty()) {
    Complain("no file to add named");
    failure_code = exit_code::kUsage;
    return std::nullopt;
  }
  return host;
}

// A set of host paths keeps each file once, at its first match: A.TXT followed by *.TXT lists
// A.TXT first and does not repeat it.
std::vector<rt::DirEntry> FilesToAdd(const std::vector<std::string>& patterns, const std::string& skip_host_path) {
  std::vector<rt::DirEntry> files;
  std::set<std::string> seen;
  for (const std::string& pattern : patterns) {
    std::optional<std::string> dos = ToDosPath(pattern);
    bool found = false;
    // A pattern with no DOS path searches nothing and so reaches the same report as one without
    // matches.
    for (rt::DirEntry& entry : dos ? FindFiles(*dos) : std::vector<rt::DirEntry>()) {
      // While the archive does not exist yet, SameHostFile is false and nothing is skipped.
      if (SameHostFile(entry.host_path, skip_host_path) || !seen.insert(entry.host_path).second) continue;
      files.push_back(std::move(entry));
      found = true;
    }
    if (!found) Complain("no file found for " + pattern);
  }
  return files;
}

}  // namespace tool
