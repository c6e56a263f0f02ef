// Entry selection of the stand-ins: DOS base names of stored paths and DOS wildcard matching.
#include <gtest/gtest.h>

#include "tools/common/entry_selector.h"

namespace {

// Checks two decisions about archive entries from tables: the file name under which
// tool::ExtractionName lets a stored path be written, if any, and whether tool::EntrySelector
// picks a name for a list of patterns.
TEST(ExtractionNameTest, KeepsOnlyADosBaseName) {
  // Directories and drive parts up to the last slash of either kind are dropped and the rest is
  // put in capitals. What remains must fit 8.3: "toolongname" has 11 characters, and a blank, a
  // remaining colon or nothing after "docs/" gives no name.
  struct Case {
    const char* stored;
    const char* expected;  // nullptr: never extracted
  } cases[] = {
      {"file_id.diz", "FILE_ID.DIZ"},
      {"docs/GUIDE.DOC", "GUIDE.DOC"},
      {"..\\..\\WIN.INI", "WIN.INI"},
      {"../../etc/passwd", "PASSWD"},
      {"/etc/cron.d/JOB", "JOB"},
      {"C:\\DOS\\C.TXT", "C.TXT"},
      {"C:EVIL.TXT", nullptr},
      {"..", nullptr},
      {"docs/", nullptr},
      {"", nullptr},
      {"a long name.txt", nullptr},
      {"toolongname.txt", nullptr},
      {"README", "README"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    std::optional<std::string> name = tool::ExtractionName(c.stored);
    if (c.expected == nullptr) {
      EXPECT_FALSE(name.has_value()) << *name;
    } else {
      // Stops the test here, so that the next line never reads an empty optional.
      ASSERT_TRUE(name.has_value());
      EXPECT_EQ(*name, c.expected);
    }
  }
}

TEST(EntrySelectorTest, MatchesDosWildcardsWithoutRegardToCase) {
  // A name without a dot has an empty extension: "*.*" and "READ*.*" take README, "*." takes it
  // too, but "*.TXT" refuses TXT. One matching pattern is enough, and an empty list selects
  // everything.
  struct Case {
    std::vector<std::string> patterns;
    const char* name;
    bool selected;
  } cases[] = {
      {{"*.*"}, "README", true},
      {{"*.*"}, "FILE_ID.DIZ", true},
      {{"READ*.*"}, "README", true},
      {{"READ*.*"}, "READ.ME", true},
      {{"READ*.*"}, "README.1ST", true},
      {{"READ*.*"}, "AREAD.ME", false},
      {{"*.TXT"}, "TXT", false},
      {{"*.TXT"}, "notes.txt", true},
      {{"file_id.diz"}, "FILE_ID.DIZ", true},
      {{"./FILE_ID.DIZ"}, "FILE_ID.DIZ", true},
      {{"READ.??"}, "READ.ME", true},
      {{"READ.??"}, "READ.DOC", false},
      {{"*."}, "README", true},
      {{"*."}, "READ.ME", false},
      {{"*.1ST", "*.DOC"}, "GUIDE.DOC", true},
      {{}, "ANYTHING.BIN", true},
  };
  for (const Case& c : cases) {
    // Calling front on an empty list is undefined, and the last row has no patterns.
    SCOPED_TRACE(std::string(c.name) + " against " + (c.patterns.empty() ? "" : c.patterns.front()));
    EXPECT_EQ(tool::EntrySelector(c.patterns).Matches(c.name), c.selected);
  }
}

}  // namespace
