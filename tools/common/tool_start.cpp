// Start-up shared by the stand-in archivers: settings, the DOS view, messages.
#include "tools/common/tool_start.h"

#include <cstdio>

#include "runtime/dos_view.h"
#include "runtime/settings.h"

namespace tool {
namespace {
std::string g_tool_name;
}  // namespace

std::vector<std::string> StartTool(std::string_view tool_name, int argc, char** argv) {
  g_tool_name = tool_name;
  rt::Config().Init(argc, argv);
  rt::Dos().Init(rt::Config());
  std::vector<std::string> arguments;
  for (const std::string& arg : rt::Config().Arguments()) {
    // DOS names never hold "=", so such an item is a setting (DRIVE_C=/srv), not a file.
    if (arg.find('=') == std::string::npos) arguments.push_back(arg);
  }
  return arguments;
}

// C stdio rather than iostreams: their set-up at start costs a one-member extraction a tenth of
// its instructions.
void Complain(std::string_view message) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %.*s\n", g_tool_name.c_str(), static_cast<int>(message.size()), message.data());
}

void Inform(std::string_view message) {
  std::fwrite(message.data(), 1, message.size(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace tool
