// The error state: fixed texts, DOS error numbers, the 80-character text and host error mapping.
#include "runtime/errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

// Checks the shared error state: a code and a file name go in, and the code, a text and the name
// come out until ClearError empties them. Codes from 300 up are DOS errors offset by 300, so 303
// reads as DOS error 3, and a number without a fixed text is spelled out, as with 99 and 377.
TEST(Errors, FixedTextsOfCodes) {
  struct Case { int code; std::string text; };
  const Case cases[] = {
      {0, ""},
      {2, "File Not Found"},
      {5, "Access Denied"},
      {18, "No More Files"},
      {30, "Entry Not Found"},
      {33, "Record Not Available"},
      {40, "Creates Duplicate Key"},
      {46, "Key File Must Be Rebuilt"},
      {47, "Invalid Record Declaration"},
      {52, "File Already Open"},
      {99, "Error 99"},
      {303, "Path Not Found"},
      {330, "Read Fault"},  // DOS's 30, not the queue's 30
      {377, "DOS Error 77"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    rt::SetError(c.code, "FILES.BBS");
    EXPECT_EQ(rt::ErrorCode(), c.code);
    EXPECT_EQ(rt::ErrorText(), c.text);
    EXPECT_EQ(rt::ErrorFile(), "FILES.BBS");
  }
  rt::ClearError();
  EXPECT_EQ(rt::ErrorCode(), 0);
  EXPECT_EQ(rt::ErrorText(), "");
  EXPECT_EQ(rt::ErrorFile(), "");
}

TEST(Errors, OwnTextIsCutToEightyCharacters) {
  rt::SetErrorText(90, std::string(100, 'x'));
  EXPECT_EQ(rt::ErrorText(), std::string(80, 'x'));
  EXPECT_EQ(rt::ErrorFile(), "");  // a data-file error names no file
}

TEST(Errors, HostErrorsMapToDosCodes) {
  struct Case { int host; int code; };
  // Several host errors share one DOS code: EROFS, EEXIST and EAGAIN all become 5, access denied.
  // Others are reported with the DOS offset, such as ENOSPC as 339, which is 300 + 39.
  const Case cases[] = {
      {0, 0},       {ENOENT, 2},  {ENOTDIR, 3}, {EMFILE, 4},  {EACCES, 5},      {EROFS, 5},
      {EEXIST, 5},  {EAGAIN, 5},  {ENOMEM, 8},  {EXDEV, 17},  {ENOSPC, 339},    {EINVAL, 331},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(rt::CodeFromErrno(c.host), c.code);
  }
  rt::SetErrorFromErrno(ENOENT, "A.ZIP");
  EXPECT_EQ(rt::ErrorText(), "File Not Found");
}

}  // namespace
