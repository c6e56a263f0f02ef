// Test helper: host times of local dates and setting them on host files.
#pragma once

#include <ctime>
#include <string>

namespace kvtest {

// The host time of a local date and time, daylight saving as the time zone has it on that day.
std::time_t LocalTimeOf(int year, int month, int day, int hour, int minute, int second = 0);

// Sets a host file's access and modification times; false when the host refuses.
bool SetHostTime(const std::string& host_path, std::time_t when);

}  // namespace kvtest
