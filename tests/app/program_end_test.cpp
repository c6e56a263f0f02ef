// Error codes as exit codes: what a calling batch sees when a data file cannot be opened.
#include "app/program_end.h"

#include <gtest/gtest.h>

#include "runtime/errors.h"

namespace {

TEST(ExitCodeForError, CodesThatFitAreKeptOthersBecomeTheDataFileCode) {
  const std::pair<int, int> cases[] = {
      {rt::err::kFileNotFound, 2},
      {rt::err::kAccessDenied, 5},
      {rt::err::kInvalidOwner, 48},
      {255, 255},
      {rt::err::kDosBase + 3, kv::exit_code::kDataFileNotOpened},  // 303 would reach the caller as 47
      {rt::err::kDosBase + 44, kv::exit_code::kDataFileNotOpened},  // 344 would reach it as 88
      {rt::err::kNone, kv::exit_code::kDataFileNotOpened},          // a failure never ends with 0
  };
  for (const auto& [error_code, exit_code] : cases) {
    SCOPED_TRACE(error_code);
    EXPECT_EQ(kv::ExitCodeForError(error_code), exit_code);
  }
}

}  // namespace
