// The time of day on the console lines of a "/BATCH" run.
#include "shell/batch_console.h"

#include <gtest/gtest.h>

namespace {

TEST(ConsoleTime, HourWithoutLeadingZeroInFiveCharacters) {
  const std::pair<rt::ClockTime, const char*> cases[] = {
      {{9, 5, 0}, " 9:05"},
      {{13, 7, 59}, "13:07"},
      {{0, 0, 0}, " 0:00"},
      {{23, 59, 59}, "23:59"},
  };
  for (const auto& [time, shown] : cases) {
    SCOPED_TRACE(shown);
    EXPECT_EQ(kv::ConsoleTime(time), shown);
  }
}

}  // namespace
