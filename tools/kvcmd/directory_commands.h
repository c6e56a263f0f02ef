// kvcmd's MD, RD, CD and drive change, over the DOS view.
#pragma once

#include <string_view>

#include "tools/kvcmd/command.h"

namespace kvcmd {

Outcome MakeDirectory(std::string_view args, const CommandIo& io);
Outcome RemoveDirectory(std::string_view args, const CommandIo& io);
// Without a path it shows the current directory; a change that fails ends a batch file, so that
// a batch file never goes on working in a directory it did not mean to be in.
Outcome ChangeDirectory(std::string_view args, const CommandIo& io);
Outcome ChangeDrive(char letter, const CommandIo& io);

}  // namespace kvcmd
