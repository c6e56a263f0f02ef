// String operations, number pictures and fixed-length strings.
#include "runtime/strings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/fixed_string.h"

namespace {

TEST(FixedString, AssignmentPadsOrCutsAndComparisonIgnoresTrailingBlanks) {
  rt::FString<5> s("AB");
  EXPECT_EQ(std::string(s.view()), "AB   ");
  s = "ABCDEFG";
  EXPECT_EQ(std::string(s.view()), "ABCDE");
  // The text compared may be longer than the field: the three extra characters are blanks and do
  // not count. "ABCD" differs because the field has a fifth character that is not blank.
  EXPECT_TRUE(s == "ABCDE   ");
  EXPECT_FALSE(s == "ABCD");
  EXPECT_TRUE(rt::FString<3>("X") == rt::FString<8>("X  "));
  EXPECT_TRUE(rt::FString<4>().blank());
}

TEST(FixedString, AnEmptyViewWithoutStorageClearsEitherKind) {
  rt::FString<4> blank("ABCD");
  // A default string_view has length 0 and a null data pointer, unlike "", whose pointer is valid.
  // Assignment has to take the null one as empty text too.
  blank = std::string_view();
  EXPECT_TRUE(blank.blank());
  rt::CString<4> empty("ABC");
  empty = std::string_view();
  EXPECT_TRUE(empty.empty());
}

TEST(FixedString, CStringKeepsRoomForItsZero) {
  // Four bytes hold three characters and the zero, so "ABCDEF" is cut to "ABC" and bytes[3] stays
  // the terminator.
  rt::CString<4> c("ABCDEF");
  EXPECT_EQ(c.str(), "ABC");
  EXPECT_EQ(c.bytes[3], '\0');
  c = "";
  EXPECT_TRUE(c.empty());
}

TEST(Strings, SubstringIsOneBasedAndStopsAtTheEnd) {
  struct Case { std::string text; size_t start, length; std::string want; };
  // The text has 11 characters. From 9, a length of 10 gives just the three that are left; 12 is
  // past the end and 0 is no position, so both give an empty string.
  const Case cases[] = {
      {"FILE_ID.DIZ", 1, 4, "FILE"},
      {"FILE_ID.DIZ", 9, 10, "DIZ"},
      {"FILE_ID.DIZ", 12, 1, ""},
      {"FILE_ID.DIZ", 0, 3, ""},
      {"", 1, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " " + std::to_string(c.start));
    EXPECT_EQ(rt::Sub(c.text, c.start, c.length), c.want);
  }
}

TEST(Strings, CaseChangesTouchOnlyAsciiLetters) {
  const std::string cp437 = "\x81\x9a\xe1";  // u-umlaut, U-umlaut, sharp s stay as they are
  EXPECT_EQ(rt::Upper("readme.1st" + cp437), "README.1ST" + cp437);
  EXPECT_EQ(rt::Lower("README.1ST" + cp437), "readme.1st" + cp437);
  EXPECT_TRUE(rt::EqualsNoCase("File_Id.Diz", "FILE_ID.DIZ"));
  EXPECT_FALSE(rt::EqualsNoCase("FILE", "FILES"));
  // In code page 437 these two are the small and capital forms of one letter, but as only ASCII is
  // folded they compare as different.
  EXPECT_FALSE(rt::EqualsNoCase("\x81", "\x9a"));
}

TEST(Strings, TrimmingKeepsInnerSpaceAndTabsOnlyWhereAsked) {
  struct Case { std::string text, blanks, white_space; };
  // TrimBlanks takes spaces only and stops at the first other character: from " \t\r\n" it removes
  // the one space and leaves the tab and line end, where TrimWhiteSpace leaves nothing.
  const Case cases[] = {
      {"  A  B  ", "A  B", "A  B"},
      {"\tA B\r\n", "\tA B\r\n", "A B"},
      {"   ", "", ""},
      {" \t\r\n", "\t\r\n", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(rt::TrimBlanks(c.text), c.blanks);
    EXPECT_EQ(rt::TrimWhiteSpace(c.text), c.white_space);
  }
}

TEST(Strings, WordsSplitAtRunsOfBlanksAndTabs) {
  using Words = std::vector<std::string>;
  // The tab and the space after PKUNZIP form one separator, and blanks at either end produce no
  // empty words.
  EXPECT_EQ(rt::SplitWords("  PKUNZIP\t -o  C:\\A.ZIP "), (Words{"PKUNZIP", "-o", "C:\\A.ZIP"}));
  EXPECT_EQ(rt::SplitWords("COPY"), (Words{"COPY"}));
  EXPECT_EQ(rt::SplitWords(" \t "), Words{});
}

TEST(Strings, CenterTrimsAndCentresInTheWidth) {
  struct Case { std::string text; size_t width; std::string want; };
  // The text is trimmed before it is placed. "OK" in 7 leaves 5 blanks, 2 to the left and 3 to the
  // right. Text wider than the field keeps its left part.
  const Case cases[] = {
      {"OK", 6, "  OK  "},
      {"   OK   ", 7, "  OK   "},  // the odd blank goes to the right
      {"", 3, "   "},
      {"TOO LONG", 3, "TOO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.text + "]");
    EXPECT_EQ(rt::Center(c.text, c.width), c.want);
  }
}

TEST(Strings, LeftJustifyKeepsTheLength) {
  // Leading blanks move to the end instead of being dropped: three blanks and six characters
  // become the six characters and three blanks.
  EXPECT_EQ(rt::LeftJustify("   C:\\BBS"), "C:\\BBS   ");
  EXPECT_EQ(rt::LeftJustify("    "), "    ");
  EXPECT_EQ(rt::LeftJustify("X "), "X ");
}

TEST(Strings, InStringFindsFromAStartPosition) {
  struct Case { std::string needle, haystack; size_t start, want; };
  // Positions count from 1 in the start and in the result, and 0 means not found. Starting at 6
  // skips the S at 5 and finds the one at 9. An empty needle is not found, unlike with
  // std::string::find.
  const Case cases[] = {
      {"Area", "Area FILES", 1, 1},
      {"S", "FILES.BBS", 1, 5},
      {"S", "FILES.BBS", 6, 9},
      {"X", "FILES.BBS", 1, 0},
      {"", "FILES.BBS", 1, 0},
      {"S", "FILES.BBS", 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.needle + " in " + c.haystack + " from " + std::to_string(c.start));
    EXPECT_EQ(rt::InString(c.needle, c.haystack, c.start), c.want);
  }
}

TEST(Strings, NumberPictures) {
  struct Case { int64_t value; size_t width; bool grouped, zero_fill; std::string want; };
  // The width is a minimum that counts commas and sign: 1,234,567 takes 9 characters, so 11 adds
  // two blanks. Zeros go between the sign and the digits. INT64_MIN is the edge case, because its
  // magnitude does not fit an int64_t and plain negation would overflow.
  const Case cases[] = {
      {1234, 8, false, false, "    1234"},
      {1234567, 11, true, false, "  1,234,567"},
      {123, 5, true, false, "  123"},
      {1000, 0, true, false, "1,000"},
      {5, 2, false, true, "05"},
      {-42, 5, false, false, "  -42"},
      {-42, 5, false, true, "-0042"},
      {-1234, 7, true, false, " -1,234"},
      {123456, 3, false, false, "123456"},  // never cut
      {3000000000LL, 13, true, false, "3,000,000,000"},
      {INT64_MIN, 0, false, false, "-9223372036854775808"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(rt::FormatNumber(c.value, c.width, c.grouped, c.zero_fill), c.want);
  }
}

TEST(Strings, ParseNumberReadsWholeNumbersOnly) {
  struct Case { std::string text; int64_t want; };
  // Blanks may surround the number but not split it, and only one sign is taken. Text that is no
  // number, or one of twenty digits that overflows int64_t, gives 0, so the result alone does not
  // tell bad text from a real zero.
  const Case cases[] = {
      {"3", 3},       {"  42  ", 42}, {"+7", 7},  {"-12", -12}, {"", 0},
      {"abc", 0},     {"12abc", 0},   {"1 2", 0}, {"+-3", 0},   {"99999999999999999999", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.text + "]");
    EXPECT_EQ(rt::ParseNumber(c.text), c.want);
  }
}

}  // namespace
