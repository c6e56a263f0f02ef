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

// The whole of a stand-in with one command: StartTool, then the command line parsed with
// accepted_letters and handed to run, whose result is the exit code. A command line that cannot be
// parsed gets the usage line and kUsage.
int RunToolCommand(std::string_view tool_name, int argc, char** argv, std::string_view accepted_letters,
                   std::string_view usage, int (*run)(const ToolCommand&));

}  // namespace tool
