// lha: "E" extracts members of an LHA/LZH archive into the current directory, "A" adds stored members.
#include <string>
#include <vector>

#include "runtime/strings.h"
#include "tools/common/tool_start.h"
#include "tools/lha/lha_add.h"
#include "tools/lha/lha_extract.h"

namespace {

// "-O" overwrites on extraction; it changes nothing when adding.
constexpr std::string_view kSwitches = "O";

int Usage() {
  tool::Complain("usage: LHA E [-O] archive.LZH [file ...]  or  LHA A archive.LZH file ...");
  return tool::exit_code::kUsage;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args = tool::StartTool("LHA", argc, argv);
  if (args.empty()) return Usage();
  std::string letter = rt::Upper(args.front());
  args.erase(args.begin());
  std::optional<tool::ToolCommand> command = tool::ParseToolCommand(args, kSwitches);
  if (!command) return Usage();
  if (letter == "E") return lha::Extract(*command);
  if (letter == "A") return lha::Add(*command);
  tool::Complain("unknown command " + letter);
  return Usage();
}
