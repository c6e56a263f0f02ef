// Converts the old-layout configuration and TIC-area files of the current directory to the current layouts.
#pragma once

#include <functional>
#include <ostream>

namespace kv {

// Runs before each finished new file replaces its old one; only tests set it, to stop the program there.
using BeforeReplaceHook = std::function<void(const char* old_name)>;

// Writes the progress and error lines to out and returns the exit code: 0 when everything that needed
// converting was converted (or nothing needed it), 1 after any error line.
int ConvertDataFiles(std::ostream& out, const BeforeReplaceHook& before_replace = {});

}  // namespace kv
