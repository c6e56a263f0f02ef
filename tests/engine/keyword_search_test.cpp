// The keyword table search: substrings, trailing and leading blanks, letter case, rule order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/keyword_search.h"
#include "tests/engine/engine_fixture.h"

namespace kvtest {
namespace {

struct Rule {
  int order;
  const char* phrase;
  const char* phrase2;
  const char* phrase3;
  const char* path;
};

// The rules are added in the order written here, so a case that lists the expected winner second
// proves that the table's own ordering decides, not the order of insertion.
struct SearchCase {
  const char* name;
  std::vector<Rule> rules;
  std::vector<std::string> description;
  const char* expected_path;  // "" = no match
};

class KeywordSearchTest : public EngineTest {};

TEST_F(KeywordSearchTest, FirstMatchingRuleInOrderGivesTheDestination) {
  // The phrases are compared with the description lines joined by blanks, with a blank after the
  // last line but none before the first. So "DOS " is found at the end of "for DOS", while " ART"
  // is not found in "ARTWORK collection". A rule needs a first phrase, and each further phrase
  // that is not empty must occur too, in whatever position: "VGA GAME for DOS" satisfies GAME,
  // DOS, VGA.
  const std::vector<SearchCase> cases = {
      {"substring inside a word", {{1, "ZIP", "", "", "C:\\ARC"}}, {"Handles PKZIP files"}, "C:\\ARC"},
      {"substring ZIPPED", {{1, "ZIP", "", "", "C:\\ARC"}}, {"all zipped up"}, "C:\\ARC"},
      {"blank before | belongs to the phrase", {{1, "DOS |", "", "", "C:\\DOS"}}, {"runs under MS-DOS only"}, "C:\\DOS"},
      {"blank before | matches at the end of the text", {{1, "DOS |", "", "", "C:\\DOS"}}, {"for DOS"}, "C:\\DOS"},
      {"blank before | excludes DOSBOX", {{1, "DOS |", "", "", "C:\\DOS"}}, {"needs DOSBOX"}, ""},
      {"leading blank matches a later word", {{1, " ART", "", "", "C:\\ART"}}, {"fine ARTWORK here"}, "C:\\ART"},
      {"leading blank misses the first word", {{1, " ART", "", "", "C:\\ART"}}, {"ARTWORK collection"}, ""},
      {"letter case ignored", {{1, "game", "", "", "C:\\GAMES"}}, {"A GaMe for all"}, "C:\\GAMES"},
      {"phrase across two lines", {{1, "LINE SECOND", "", "", "C:\\X"}}, {"first line", "second"}, "C:\\X"},
      {"all three phrases needed", {{1, "GAME", "DOS", "VGA", "C:\\X"}}, {"GAME for DOS"}, ""},
      {"all three phrases present", {{1, "GAME", "DOS", "VGA", "C:\\X"}}, {"VGA GAME for DOS"}, "C:\\X"},
      {"| alone is no second phrase", {{1, "GAME", "|", "", "C:\\GAMES"}}, {"a GAME"}, "C:\\GAMES"},
      {"no first phrase never matches", {{1, "", "GAME", "", "C:\\GAMES"}}, {"a GAME"}, ""},
      {"lower order tried first", {{2, "GAME", "", "", "C:\\TWO"}, {1, "FOR", "", "", "C:\\ONE"}}, {"GAME FOR ALL"}, "C:\\ONE"},
      {"equal orders by first phrase", {{1, "BBB", "", "", "C:\\B"}, {1, "AAA", "", "", "C:\\A"}}, {"AAA BBB"}, "C:\\A"},
      {"equal orders and first phrases by second phrase",
       {{1, "AAA", "YYY", "", "C:\\Y"}, {1, "AAA", "XXX", "", "C:\\X"}}, {"AAA XXX YYY"}, "C:\\X"},
      {"later rule when the first fails", {{1, "WIN", "", "", "C:\\WIN"}, {2, "DOS", "", "", "C:\\DOS"}}, {"DOS tool"}, "C:\\DOS"},
  };
  int file_number = 0;
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new table under its own name, KEY1, KEY2 and so on, so that no rule of an
    // earlier case can match.
    kv::KeyFile.Close();
    kv::KeywordFilePath = "C:\\DATA\\KEY" + std::to_string(++file_number);
    ASSERT_TRUE(kv::KeyFile.Create());
    ASSERT_TRUE(kv::KeyFile.Open());
    for (const Rule& rule : c.rules) AddKeyword(rule.order, rule.phrase, rule.path, "X.BBS", rule.phrase2, rule.phrase3);
    // The search takes no description argument; it reads this global queue, which must therefore
    // hold the lines of this case alone.
    kv::DescriptionLineQueue.Free();
    for (const std::string& line : c.description) {
      kv::DescriptionLineQueue.buffer.DescriptionLine = line;
      kv::DescriptionLineQueue.Add();
    }
    // Starts from the fallback values, because a search without a match has to leave path and
    // listing as they were.
    kv::Destination destination{"C:\\DEFAULT", "DEFAULT.BBS", false};
    kv::AddFileWithDescriptionFindKeyword(destination);
    // An empty expected path means no match. Every rule was added with X.BBS, so the listing shows
    // whether the rule's values were copied, and the path shows which rule won.
    const std::string expected = c.expected_path;
    EXPECT_EQ(destination.keyword_matched, !expected.empty());
    EXPECT_EQ(destination.path, expected.empty() ? "C:\\DEFAULT" : expected);
    EXPECT_EQ(destination.listing, expected.empty() ? "DEFAULT.BBS" : "X.BBS");
  }
}

// Only the last bar is cut, so "a||" keeps one and becomes "A|". A lone "|" becomes empty, which
// is why the search treats it as no phrase at all.
TEST_F(KeywordSearchTest, PhraseRuleCutsOneTrailingBarAndKeepsLeadingBlanks) {
  EXPECT_EQ(kv::KeywordPhrase(rt::FString<20>("dos |")), "DOS ");
  EXPECT_EQ(kv::KeywordPhrase(rt::FString<20>(" art")), " ART");
  EXPECT_EQ(kv::KeywordPhrase(rt::FString<20>("|")), "");
  EXPECT_EQ(kv::KeywordPhrase(rt::FString<20>("a||")), "A|");
}

}  // namespace
}  // namespace kvtest
