// The command line of a stand-in archiver: switches, the archive and the names after it.
#include "tools/common/tool_command.h"

#include "runtime/strings.h"
#include "tools/common/tool_start.h"

namespace tool {

std::optional<ToolCommand> ParseToolCommand(const std::vector<std::string>& args, std::string_view accepted_letters) {
  ToolCommand command;
  bool have_archive = false;
  for (const std::string& arg : args) {
    if (arg.size() >= 2 && arg.front() == '-') {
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

}  // namespace tool
