// lha's "E" command: extracting members with liblhasa into the current directory.
#pragma once

#include "tools/common/tool_command.h"

namespace lha {

int Extract(const tool::ToolCommand& command);

}  // namespace lha
