// Test helper: host times of local dates and setting them on host files.
#include "tests/support/host_time.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace kvtest {

std::time_t LocalTimeOf(int year, int month, int day, int hour, int minute, int second) {
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  parts.tm_isdst = -1;
  return std::mktime(&parts);
}

bool SetHostTime(const std::string& host_path, std::time_t when) {
  const timespec times[2] = {{when, 0}, {when, 0}};
  return ::utimensat(AT_FDCWD, host_path.c_str(), times, 0) == 0;
}

}  // namespace kvtest
