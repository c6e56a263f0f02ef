// The files an add command names: DOS wildcard searches over the arguments, each file once.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/dos_view.h"
#include "tools/common/tool_command.h"

namespace tool {

// The host path of the archive an add command writes, once the command is known to name files to
// add. nullopt when either is missing: the problem is reported and failure_code holds the exit code.
std::optional<std::string> ArchiveToAddTo(const ToolCommand& command, int& failure_code);

// The files that the patterns find (their DOS names are the names they are added under). A pattern
// that finds nothing is reported; skip_host_path (the archive itself) is never selected.
std::vector<rt::DirEntry> FilesToAdd(const std::vector<std::string>& patterns, const std::string& skip_host_path);

}  // namespace tool
