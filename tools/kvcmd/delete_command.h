// kvcmd's DEL: files by DOS pattern, asking first when a pattern would take every file.
#pragma once

#include <string_view>

#include "tools/kvcmd/command.h"

namespace kvcmd {

Outcome DeleteFiles(std::string_view args, const CommandIo& io);

}  // namespace kvcmd
