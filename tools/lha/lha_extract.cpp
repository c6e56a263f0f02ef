// lha's "E" command: extracting members with libarchive into the current directory.
#include "tools/lha/lha_extract.h"

#include "tools/common/archive_extraction.h"

namespace lha {

int Extract(const tool::ToolCommand& command) {
  return tool::ExtractArchive(command, archive_read_support_format_lha);
}

}  // namespace lha
