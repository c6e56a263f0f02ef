// Test helper: the whole content of a host file, read past the DOS view.
#pragma once

#include <string>

namespace kvtest {

// The file's bytes as they are on the host; empty when it cannot be read.
std::string ReadHostFile(const std::string& path);

}  // namespace kvtest
