// The files a DOS pattern finds, and whether two host paths name one file.
#include "tools/common/file_search.h"

#include <sys/stat.h>

namespace tool {

std::vector<rt::DirEntry> FindFiles(std::string_view dos_pattern) {
  std::vector<rt::DirEntry> files;
  rt::DirSearch search;
  if (!search.First(dos_pattern)) return files;
  do {
    files.push_back(search.Entry());
  } while (search.Next());
  return files;
}

bool SameHostFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace tool
