// Test helper: the whole content of a host file, read past the DOS view.
#include "tests/support/host_file.h"

#include <fstream>
#include <iterator>

namespace kvtest {

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace kvtest
