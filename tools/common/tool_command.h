// The command line of a stand-in archiver: switches, the archive and the names after it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tool {

struct ToolCommand {
  bool overwrite = false;          // "-O": an extracted file replaces one of its name
  std::string archive;
  std::vector<std::string> names;  // entry patterns to extract, or files to add
};

// Switches are "-" followed by letters ("-O", "--", "-+", "-3"), anywhere on the line, each letter
// one switch; accepted_letters lists those the tool takes ("O" overwrites, the rest are accepted
// and change nothing). The first other argument is the archive. An unknown switch or a missing
// archive is reported and gives nullopt.
std::optional<ToolCommand> ParseToolCommand(const std::vector<std::string>& args, std::string_view accepted_letters);

}  // namespace tool
