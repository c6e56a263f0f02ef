// Dates and times: DOS packed date/time, the program's date texts, today, and the time of day.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace rt {

struct CalendarDate { int year = 1980; int month = 1; int day = 1; };
struct ClockTime { int hour = 0; int minute = 0; int second = 0; };

// DOS packed date: bits 15-9 year-1980, 8-5 month, 4-0 day; time: 15-11 hour, 10-5 minute, 4-0 seconds/2.
uint16_t PackDosDate(const CalendarDate& d);
uint16_t PackDosTime(const ClockTime& t);
CalendarDate UnpackDosDate(uint16_t packed);
ClockTime UnpackDosTime(uint16_t packed);
// A host time in local time as DOS date and time, clamped to 1980-01-01 00:00:00 .. 2107-12-31 23:59:58.
void HostTimeToDos(std::time_t when, uint16_t& date, uint16_t& time);

std::string FormatMmDdYyyy(const CalendarDate& d);  // "01-05-1995"
std::string FormatMmDdYy(const CalendarDate& d);    // " 1-05-95": a blank for a leading zero of the month
std::string FormatHhMm(const ClockTime& t);         // "13:07"

CalendarDate Today();
ClockTime Now();
// Time of day in hundredths of a second since midnight.
int64_t ClockHundredths();

}  // namespace rt
