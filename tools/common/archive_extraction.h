// Extraction of the selected entries of an archive that libarchive reads, by the rules of ExtractionRun.
#pragma once

#include <archive.h>

#include "tools/common/tool_command.h"

namespace tool {

// Opens command.archive with only the one format enable_format turns on (so that nothing else is
// mistaken for it) and extracts the selected entries; returns the exit code.
int ExtractArchive(const ToolCommand& command, int (*enable_format)(archive*));

}  // namespace tool
