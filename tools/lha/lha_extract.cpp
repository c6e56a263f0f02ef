// lha's "E" command: extracting members with liblhasa into the current directory.
#include "tools/lha/lha_extract.h"

#include "tools/common/lha_extraction.h"

namespace lha {

int Extract(const tool::ToolCommand& command) { return tool::ExtractLhaArchive(command); }

}  // namespace lha
