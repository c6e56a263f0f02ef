// DOS packed dates and times, the date texts and the host-time conversion.
#include "runtime/dates.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "tests/support/host_time.h"

namespace {

// Checks that dates and times survive packing into 16-bit DOS words and back, that they print in
// fixed-width texts, and that host times are converted by local time and held to the range DOS can
// store. Tables of cases drive the first three tests, while the last compares the runtime's clock
// with the host's own.
TEST(Dates, PackedDateAndTimeRoundTrip) {
  struct Case { rt::CalendarDate date; rt::ClockTime time; uint16_t packed_date, packed_time; };
  // The year is stored as an offset from 1980 and the seconds are halved, so 1995 packs as 15 and
  // 42 seconds as 21. The cases use even seconds because an odd one would not come back unchanged.
  const Case cases[] = {
      {{1980, 1, 1}, {0, 0, 0}, 0x0021, 0x0000},
      {{1995, 1, 5}, {13, 7, 42}, (15 << 9) | (1 << 5) | 5, (13 << 11) | (7 << 5) | 21},
      {{2107, 12, 31}, {23, 59, 58}, (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(rt::FormatMmDdYyyy(c.date));
    EXPECT_EQ(rt::PackDosDate(c.date), c.packed_date);
    EXPECT_EQ(rt::PackDosTime(c.time), c.packed_time);
    const rt::CalendarDate d = rt::UnpackDosDate(c.packed_date);
    EXPECT_EQ(d.year, c.date.year);
    EXPECT_EQ(d.month, c.date.month);
    EXPECT_EQ(d.day, c.date.day);
    const rt::ClockTime t = rt::UnpackDosTime(c.packed_time);
    EXPECT_EQ(t.hour, c.time.hour);
    EXPECT_EQ(t.minute, c.time.minute);
    EXPECT_EQ(t.second, c.time.second);
  }
}

TEST(Dates, DateTexts) {
  struct Case { rt::CalendarDate date; std::string long_text, short_text; };
  const Case cases[] = {
      {{1995, 1, 5}, "01-05-1995", " 1-05-95"},
      {{1999, 12, 31}, "12-31-1999", "12-31-99"},
      {{2000, 10, 1}, "10-01-2000", "10-01-00"},
      {{2024, 2, 29}, "02-29-2024", " 2-29-24"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.long_text);
    EXPECT_EQ(rt::FormatMmDdYyyy(c.date), c.long_text);
    // The short form pads the month with a blank but the day with a zero, and keeps two digits of
    // the year, so 2000 ends in "00".
    EXPECT_EQ(rt::FormatMmDdYy(c.date), c.short_text);
  }
  EXPECT_EQ(rt::FormatHhMm({9, 5, 0}), "09:05");
}

using kvtest::LocalTimeOf;

TEST(Dates, HostTimeIsLocalAndClampedToWhatDosHolds) {
  struct Case { std::time_t when; rt::CalendarDate date; rt::ClockTime time; };
  const Case cases[] = {
      {LocalTimeOf(1995, 1, 5, 13, 7, 43), {1995, 1, 5}, {13, 7, 42}},  // odd seconds round down
      {0, {1980, 1, 1}, {0, 0, 0}},                                      // 1970 is before DOS dates
      {LocalTimeOf(2150, 6, 1, 12, 0, 0), {2107, 12, 31}, {23, 59, 58}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(rt::FormatMmDdYyyy(c.date));
    uint16_t date = 0;
    uint16_t time = 0;
    rt::HostTimeToDos(c.when, date, time);
    EXPECT_EQ(date, rt::PackDosDate(c.date));
    EXPECT_EQ(time, rt::PackDosTime(c.time));
  }
}

TEST(Dates, TodayAndClockAgreeWithTheHostClock) {
  const std::time_t before = std::time(nullptr);
  const rt::CalendarDate today = rt::Today();
  const int64_t hundredths = rt::ClockHundredths();
  std::tm parts{};
  localtime_r(&before, &parts);
  // The date may roll over between the two clock readings in the last minute of the day, which
  // would make the comparisons below fail without a fault.
  if (parts.tm_hour == 23 && parts.tm_min == 59) GTEST_SKIP() << "too close to midnight";
  EXPECT_EQ(today.year, parts.tm_year + 1900);
  EXPECT_EQ(today.month, parts.tm_mon + 1);
  EXPECT_EQ(today.day, parts.tm_mday);
  const int64_t seconds_before = parts.tm_hour * 3600 + parts.tm_min * 60 + parts.tm_sec;
  // The host clock was read first, so the runtime's value cannot be lower: 13:07:42 is 47262
  // seconds, hence at least 4726200 hundredths.
  EXPECT_GE(hundredths, seconds_before * 100);
  EXPECT_LT(hundredths, 24 * 3600 * 100);
}

}  // namespace
