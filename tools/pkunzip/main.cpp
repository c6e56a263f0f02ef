// pkunzip: extracts entries of a ZIP archive into the current directory by their DOS base names.
#include "tools/common/archive_extraction.h"
#include "tools/common/tool_command.h"
#include "tools/common/unzip_child.h"

namespace {

// "-O" overwrites; "--", "-+", "-3", "-)" (memory and processor switches) change nothing here.
constexpr std::string_view kSwitches = "O-+3)(";

// The seekable reader takes the entries from the central directory, as DOS packers do, so entries
// whose sizes follow their data are read as well. Members of the methods libarchive does not
// decode (shrink, implode, deflate64) go to Info-ZIP's unzip.
int Extract(const tool::ToolCommand& command) {
  return tool::ExtractArchive(command, archive_read_support_format_zip_seekable, tool::CopyThroughUnzip);
}

}  // namespace

int main(int argc, char** argv) {
  return tool::RunToolCommand("PKUNZIP", argc, argv, kSwitches, "usage: PKUNZIP [-O] archive.ZIP [file ...]", Extract);
}
