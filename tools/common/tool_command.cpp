// The command line of a stand-in archiver: switches, the archive and the names after it.
#include "tools/common/tool_command.h"

#include "runtime/strings.h"
#include "tools/common/tool_start.h"

namespace tool {

// Sorts the arguments into switches, archive and names, then hands the result to the tool's own
// run function.
std::optional<ToolCommand> ParseToolCommand(const std::vector<std::string>& args, std::string_view accepted_letters) {
  ToolCommand command;
  bool have_archive = false;
  for (const std::string& arg : args) {
    // A lone "-" is too short for a switch and counts as the archive or a name.
    if (arg.size() >= 2 && arg.front() == '-') {
      // Letters are compared in upper case, so accepted_letters must hold capitals; "-eo" is
      // checked as E, then O.
      for (char letter : rt::Upper(arg.substr(1))) {
        if (accepted_letters.find(letter) == std::string_view::npos) {
          Complain("unknown switch -" + std::string(1, letter));
          return std::nullopt;
        }
        if (letter == 'O') command.overwrite = true;
      }
    } else if (!have_archive) {
      command.archive = arg;
      have_archive = true;
    } else {
      command.names.push_back(arg);
    }
  }
  if (!have_archive) {
    Complain("no archive named");
    return std::nullopt;
  }
  return command;
}

int RunToolCommand(std::string_view tool_name, int argc, char** argv, std::string_view accepted_letters,
                   std::string_view usage, int (*run)(const ToolCommand&)) {
  // Comes first because Complain prefixes the tool name that StartTool stores.
  std::vector<std::string> args = StartTool(tool_name, argc, argv);
  std::optional<ToolCommand> command = ParseToolCommand(args, accepted_letters);
  // The parser has already given the reason, so the usage line follows it.
  if (!command) {
    Complain(usage);
    return exit_code::kUsage;
  }
  return run(*command);
}

}  // namespace tool
