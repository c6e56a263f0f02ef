// Dates and times: DOS packed date/time, the program's date texts, today, and the time of day.
#include "runtime/dates.h"

#include <algorithm>
#include <cstdio>
#include <sys/time.h>

namespace rt {
namespace {

// Converts between calendar values, 16-bit DOS date and time words, and fixed-form texts. Readings
// of the host clock and file times pass through LocalTime, and the callers then undo the tm
// offsets (years from 1900, months from 0). HostTimeToDos settles values outside the DOS years
// first and hands the result to the two packing functions. Nothing is kept between calls.
constexpr int kFirstDosYear = 1980;
constexpr int kLastDosYear = 2107;

std::tm LocalTime(std::time_t when) {
  std::tm parts{};
  localtime_r(&when, &parts);
  return parts;
}

std::string Printed(const char* format, int a, int b, int c = 0) {
  char text[32];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

}  // namespace

uint16_t PackDosDate(const CalendarDate& d) {
  // Seven bits hold year offsets 0 to 127, so the year is clamped, while month and day are merely
  // masked. 1995-01-05 gives 15, 1 and 5, packed as 0x1E25.
  const int year = std::clamp(d.year, kFirstDosYear, kLastDosYear) - kFirstDosYear;
  return static_cast<uint16_t>((year << 9) | ((d.month & 0x0F) << 5) | (d.day & 0x1F));
}

uint16_t PackDosTime(const ClockTime& t) {
  // Halving drops an odd second: 13:07:05 packs as 0x68E2 and unpacks as 13:07:04.
  return static_cast<uint16_t>(((t.hour & 0x1F) << 11) | ((t.minute & 0x3F) << 5) | ((t.second / 2) & 0x1F));
}

CalendarDate UnpackDosDate(uint16_t packed) {
  return {kFirstDosYear + (packed >> 9), (packed >> 5) & 0x0F, packed & 0x1F};
}

ClockTime UnpackDosTime(uint16_t packed) {
  return {packed >> 11, (packed >> 5) & 0x3F, (packed & 0x1F) * 2};
}

void HostTimeToDos(std::time_t when, uint16_t& date, uint16_t& time) {
  const std::tm parts = LocalTime(when);
  const int year = parts.tm_year + 1900;
  // Years out of range replace the whole date and time here, because the clamp in PackDosDate
  // would keep the month and day.
  if (year < kFirstDosYear) {
    date = PackDosDate({kFirstDosYear, 1, 1});
    time = PackDosTime({0, 0, 0});
  } else if (year > kLastDosYear) {
    date = PackDosDate({kLastDosYear, 12, 31});
    time = PackDosTime({23, 59, 58});
  } else {
    date = PackDosDate({year, parts.tm_mon + 1, parts.tm_mday});
    // A leap second (60) would not fit the two-second field.
    time = PackDosTime({parts.tm_hour, parts.tm_min, std::min(parts.tm_sec, 59)});
  }
}

std::string FormatMmDdYyyy(const CalendarDate& d) { return Printed("%02d-%02d-%04d", d.month, d.day, d.year); }

std::string FormatMmDdYy(const CalendarDate& d) { return Printed("%2d-%02d-%02d", d.month, d.day, d.year % 100); }

std::string FormatHhMm(const ClockTime& t) { return Printed("%02d:%02d", t.hour, t.minute); }

CalendarDate Today() {
  const std::tm parts = LocalTime(std::time(nullptr));
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday};
}

ClockTime Now() {
  const std::tm parts = LocalTime(std::time(nullptr));
  return {parts.tm_hour, parts.tm_min, parts.tm_sec};
}

int64_t ClockHundredths() {
  timeval now{};
  gettimeofday(&now, nullptr);
  const std::tm parts = LocalTime(now.tv_sec);
  // Capping a leap second at 59 keeps the result below 8,640,000, the hundredths in a day.
  // 13:07:05.25 gives 47225 seconds and so 4722525.
  const int64_t seconds = parts.tm_hour * 3600 + parts.tm_min * 60 + std::min(parts.tm_sec, 59);
  return seconds * 100 + now.tv_usec / 10000;
}

}  // namespace rt
