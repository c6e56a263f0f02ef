// Extraction of the selected members of an LHA/LZH archive, decoded by liblhasa, by the rules of ExtractionRun.
#pragma once

#include "tools/common/tool_command.h"

namespace tool {

// Extracts the selected members of command.archive; returns the exit code. A member of a method
// liblhasa does not decode, or whose data fails its length or CRC-16, is reported and not extracted.
int ExtractLhaArchive(const ToolCommand& command);

}  // namespace tool
