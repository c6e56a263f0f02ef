// The LHA member walk that adding relies on: names of every header level, and an end on any input.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "runtime/strings.h"
#include "tools/common/lha_members.h"
#include "tools/common/lha_stored_member.h"

namespace {

// Feeds the archives of header levels 0 to 2 to lha::ListMembers and checks both the listing and
// how the walk copes with broken bytes. FixtureBytes reads a whole archive in binary, and each
// fixture test passes on those bytes or a shortened or altered copy of them. For broken bytes an
// empty optional is as good an answer as a list, but a returned list must keep its members inside
// the input.
std::string FixtureBytes(int level) {
  std::ifstream in(std::string(KV_SOURCE_DIR) + "/tests/fixtures/lzh/level" + std::to_string(level) + ".lzh",
                   std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(LhaMembersTest, ListsTheMembersOfEveryHeaderLevel) {
  for (int level = 0; level <= 2; ++level) {
    SCOPED_TRACE(level);
    std::string bytes = FixtureBytes(level);
    std::string problem;
    std::optional<std::vector<lha::Member>> members = lha::ListMembers(bytes, problem);
    ASSERT_TRUE(members.has_value()) << problem;
    ASSERT_EQ(members->size(), 3u);
    EXPECT_TRUE(rt::EqualsNoCase((*members)[0].path, "FILE_ID.DIZ")) << (*members)[0].path;
    EXPECT_TRUE(rt::EqualsNoCase((*members)[2].path, "DOCS\\GAME.DOC")) << (*members)[2].path;
    // A member's end is exclusive, so the first starts at 0, the second starts where the first
    // ends, and one byte is left over after the third.
    EXPECT_EQ((*members)[0].start, 0u);
    EXPECT_EQ((*members)[1].start, (*members)[0].end);
    EXPECT_EQ((*members)[2].end + 1, bytes.size()) << "the end marker follows the last member";
  }
}

TEST(LhaMembersTest, EndsOnCutAndDamagedInput) {
  for (int level = 0; level <= 2; ++level) {
    std::string bytes = FixtureBytes(level);
    // Tries each proper prefix, starting with the empty one. Success is allowed, since a cut may
    // fall between members.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      std::string problem;
      std::optional<std::vector<lha::Member>> members = lha::ListMembers(std::string_view(bytes).substr(0, cut), problem);
      if (members) {
        for (const lha::Member& m : *members) EXPECT_LE(m.end, cut);
      }
    }
    for (size_t at = 0; at < bytes.size(); ++at) {
      // One byte at a time is overwritten, from a new copy each time, so damage never adds up.
      for (char value : {'\0', '\x01', '\x7f', '\xff'}) {
        std::string damaged = bytes;
        damaged[at] = value;
        std::string problem;
        std::optional<std::vector<lha::Member>> members = lha::ListMembers(damaged, problem);
        if (members) {
          for (const lha::Member& m : *members) EXPECT_LE(m.end, damaged.size());
        }
      }
    }
  }
}

// 0xBB3D is the published check value of CRC-16/ARC; other CRC-16 variants give other results for
// the same nine digits.
TEST(LhaMembersTest, Crc16OfTheCheckString) { EXPECT_EQ(lha::Crc16("123456789"), 0xBB3D); }

}  // namespace
