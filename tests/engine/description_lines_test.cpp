// Wrapping, reflowing and filtering of description lines, and ISO names, over tables of cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/description_lines.h"
#include "engine/iso_rename.h"
#include "app/globals.h"

namespace kv {
namespace {

using Lines = std::vector<std::string>;

// Replaces the whole queue. Add takes the line from the shared buffer, so the buffer is filled
// first, and Free keeps the lines of the case before from staying in front.
void SetLines(const Lines& lines) {
  DescriptionLineQueue.Free();
  for (const std::string& line : lines) {
    DescriptionLineQueue.buffer.DescriptionLine = line;
    DescriptionLineQueue.Add();
  }
}

Lines GetLines() {
  Lines lines;
  for (const DescriptionLineEntry& entry : DescriptionLineQueue.Entries()) lines.push_back(entry.DescriptionLine.str());
  return lines;
}

// Cycles through the alphabet so that a lost or repeated character shows: Letters(50).substr(45)
// is "tuvwx".
std::string Letters(size_t n, char first = 'a') {
  std::string text;
  for (size_t i = 0; i < n; ++i) text.push_back(static_cast<char>(first + i % 26));
  return text;
}

class DescriptionLinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearGlobals();
    CON.MAXLINES = 10;
  }
};

struct WrapCase {
  const char* name;
  int max_lines;
  Lines before;
  std::string text;
  Lines expected;
};

TEST_F(DescriptionLinesTest, WrapSplitsAtBlanksAndHyphensWithinTheLimit) {
  const std::string long_text(300, 'w');
  // A line is let in while at most 2 x MAXLINES are queued. With MAXLINES 1, two queued lines
  // admit a third and three stop it; 140 letters would need four lines but get one. The 300 w are
  // cut to 255, which is five lines of 45 and one of 30.
  const std::vector<WrapCase> cases = {
      {"50 letters, no break", 10, {}, Letters(50), {Letters(45), Letters(50).substr(45)}},
      {"short word then 50 letters", 10, {}, "abc " + Letters(50), {"abc", Letters(45), Letters(50).substr(45)}},
      {"hyphen ends a 45-column stretch", 10, {}, Letters(44) + "-xyz", {Letters(44) + "-", "xyz"}},
      {"hyphen inside the stretch", 10, {}, Letters(40) + "-" + Letters(10), {Letters(40) + "-", Letters(10)}},
      {"exactly 45 characters", 10, {}, Letters(45), {Letters(45)}},
      {"leading blanks dropped", 10, {}, "   lead", {"lead"}},
      {"blank text", 10, {}, "      ", {}},
      {"empty text", 10, {}, "", {}},
      {"only the first 255 characters", 10, {},
       long_text,
       {std::string(45, 'w'), std::string(45, 'w'), std::string(45, 'w'), std::string(45, 'w'),
        std::string(45, 'w'), std::string(30, 'w')}},
      {"MAXLINES 1 with two lines queued adds one", 1, {"one", "two"}, Letters(140), {"one", "two", Letters(45)}},
      {"MAXLINES 1 with three lines queued adds none", 1, {"one", "two", "three"}, "more", {"one", "two", "three"}},
      {"MAXLINES 2 leaves 2 x 2 + 1 lines", 2, {}, Letters(300), {Letters(45), Letters(90).substr(45),
                                                                   Letters(135).substr(90), Letters(180).substr(135),
                                                                   Letters(225).substr(180)}},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.name);
    CON.MAXLINES = static_cast<Byte>(c.max_lines);
    SetLines(c.before);
    WrapDescriptionLines(c.text);
    EXPECT_EQ(GetLines(), c.expected);
  }
}

struct LinesCase {
  const char* name;
  Lines before;
  Lines expected;
};

TEST_F(DescriptionLinesTest, ReflowPullsWordsUpWithin46Columns) {
  const std::string forty(40, 'x');
  // A word needs a blank plus its length, and a fragment ending in a hyphen counts as a word: 40 +
  // 1 + 5 = 46 takes "abcd-", 47 refuses "abcde-". Behind a line that ends in a hyphen no blank is
  // needed, so 40 + 6 = 46 takes "abcde-" there.
  const std::vector<LinesCase> cases = {
      {"hyphenated word joins without a blank", {"some-", "thing else"}, {"some-thing else"}},
      {"two short lines join", {"abc", "def"}, {"abc def"}},
      {"blank lines disappear", {"", "abc", "   ", "def", ""}, {"abc def"}},
      {"only blank lines", {"", "  "}, {}},
      {"45-character line is not extended", {Letters(45), "abc"}, {Letters(45), "abc"}},
      {"46-character line is not extended", {Letters(46), "abc"}, {Letters(46), "abc"}},
      {"first word does not fit", {forty, "abcdefghij klm"}, {forty, "abcdefghij klm"}},
      {"hyphen fragment that fits exactly", {forty, "abcd-efgh"}, {forty + " abcd-", "efgh"}},
      {"hyphen fragment one too long", {forty, "abcde-fgh"}, {forty, "abcde-fgh"}},
      {"after a hyphen the fragment may use the blank's column", {Letters(39) + "-", "abcde-fgh"},
       {Letters(39) + "-abcde-", "fgh"}},
      {"several words pulled while they fit", {"a", "b c d"}, {"a b c d"}},
      {"part of the next line pulled up", {forty, "ab cd efgh"}, {forty + " ab cd", "efgh"}},
      {"leading blanks of a pulled-up line go", {"  abc", "def"}, {"abc def"}},
      {"a chain over three lines", {"one", "two", "three"}, {"one two three"}},
  };
  for (const LinesCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetLines(c.before);
    ReflowDescriptionLines();
    const Lines result = GetLines();
    EXPECT_EQ(result, c.expected);
    // Checked apart from the expected lines, so that a mistaken table entry cannot admit a line
    // that is too wide.
    for (const std::string& line : result) EXPECT_LE(line.size(), kDescriptionWidth);
  }
}

struct FilterCase {
  const char* name;
  const char* setting;
  Lines before;
  Lines expected;
};

TEST_F(DescriptionLinesTest, FilterPhrasesRemovesEachPhraseAndTheCharacterAfterIt) {
  // Taking the next character along keeps two blanks from meeting: "Get FOO now" becomes "Get
  // now". In "the other one", "the " goes first, then "ther" inside "other", which leaves "o one".
  // A line that ends up empty stays in the queue as an entry.
  const std::vector<FilterCase> cases = {
      {"two phrases", "FOO|BAR", {"Get FOO now BAR x"}, {"Get now x"}},
      {"letter case ignored", "FOO|BAR", {"get foo now bar x"}, {"get now x"}},
      {"last phrase removed with all its letters", "FOO|BAR", {"Get BAR"}, {"Get"}},
      {"one-character last phrase", "FOO|X", {"X marks FOO the spot"}, {"marks the spot"}},
      {"every occurrence, also inside words", "THE", {"the other one"}, {"o one"}},
      {"every line", "FOO", {"FOO a", "b FOO c"}, {"a", "b c"}},
      {"empty parts are no phrases", "|FOO||", {"a FOO b"}, {"a b"}},
      {"a line can become blank", "UPLOADED BY", {"Uploaded by"}, {""}},
      {"blank setting changes nothing", "", {"the FOO line"}, {"the FOO line"}},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.name);
    CON.SPECIALFILTER = c.setting;
    SetLines(c.before);
    FilterPhrases();
    EXPECT_EQ(GetLines(), c.expected);
  }
}

TEST_F(DescriptionLinesTest, FilterGraphicsKeepsOnly32To125And225WithoutDoubleBlanks) {
  // Lines hold 46 characters: codes 126 to 255 spread over three lines.
  Lines high = {"x", "x", "x"};
  for (int code = 126; code <= 255; ++code) high[static_cast<size_t>(code - 126) / 45].push_back(static_cast<char>(code));
  // Two literals are split after \xB1 and \x01 because the hex escape would otherwise take in the
  // b or c that follows.
  const std::vector<LinesCase> cases = {
      {"box characters", {"a\xB0\xB1" "b"}, {"ab"}},
      {"run of blanks", {"a   b"}, {"a b"}},
      {"control characters", {"a\tb\x01" "c"}, {"abc"}},
      {"126 to 255 except 225", high, {"x", "x", "x\xE1"}},
      {"blank left by a removal collapses", {"a \xB0 b"}, {"a b"}},
      {"printable text unchanged", {"Hello, World! {1}"}, {"Hello, World! {1}"}},
  };
  for (const LinesCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetLines(c.before);
    FilterGraphicsChars();
    EXPECT_EQ(GetLines(), c.expected);
  }
}

TEST_F(DescriptionLinesTest, JoinedDescriptionKeepsLaterLeadingBlanksAndCuts) {
  SetLines({"  first  ", "", "  second", "third"});
  // The outer blanks of the first line go and the empty line is skipped. "  second" keeps its two
  // blanks behind the joining one, which makes three.
  EXPECT_EQ(JoinedDescription(DescriptionLineQueue, 255), "first   second third");
  // The cut is made after each line, not once at the end: "first" with "  second" is cut to
  // "first" and three blanks, those drop, and "third" then joins behind "first" as "first th".
  EXPECT_EQ(JoinedDescription(DescriptionLineQueue, 8), "first th");
  SetLines({});
  EXPECT_EQ(JoinedDescription(DescriptionLineQueue, 255), "");
}

TEST(IsoName, ReplacesEveryCharacterOutsideDigitsCapitalsAndDot) {
  // Characters are replaced one for one, so the length and the place of the dot stay: $X~Y!.@@@
  // becomes _X_Y_.___ with nine characters on both sides.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"A#B.ZIP", "A_B.ZIP"}, {"A-B.ZIP", "A_B.ZIP"}, {"A_B.ZIP", "A_B.ZIP"},
      {"README.TXT", "README.TXT"}, {"README", "README"}, {"$X~Y!.@@@", "_X_Y_.___"},
  };
  for (const auto& [name, iso] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(IsoName(name), iso);
  }
}

}  // namespace
}  // namespace kv
