// lha's "A" command: stored members appended to a new or existing archive.
#pragma once

#include "tools/common/tool_command.h"

namespace lha {

int Add(const tool::ToolCommand& command);

}  // namespace lha
