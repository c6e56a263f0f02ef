// kvcmd's COPY: one file or many, into a directory or joined into one file.
#pragma once

#include <string_view>

#include "tools/kvcmd/command.h"

namespace kvcmd {

// COPY sources [target] [/Y | /-Y]. Sources are one pattern or patterns joined by "+". Several
// files into one target file are joined: each is copied up to its first Ctrl-Z, as DOS joins
// text files. A target that exists is replaced only after a "Yes" or "All", unless /Y is given
// or COPYCMD (set with SET) holds /Y. Nothing is created when no source is found.
Outcome CopyFiles(std::string_view args, const CommandIo& io);

}  // namespace kvcmd
