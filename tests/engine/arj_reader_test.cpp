// Tests of the ARJ header reader over archives made by the real arj tool and hand-built header images.
#include "engine/arj_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/engine/archive_scan_fixture.h"
#include "tests/support/host_command.h"

namespace {

using kvtest::Le;

// Bit by bit, independent of the reader's table.
uint32_t Crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    // 0u - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
    // applied just for a 1 bit, without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// One header image to build. The defaults give a well-formed DOS entry, and a test changes the
// field it is about. The constructor is implicit so that brace lists such as {"README.TXT"} turn
// into entries.
struct ArjHeader {
  ArjHeader(std::string entry_name, uint8_t host = 0, uint8_t arj_flags = 0)  // NOLINT: a name alone is a header
      : name(std::move(entry_name)), host_os(host), flags(arj_flags) {}
  std::string name;
  uint8_t host_os = 0;
  uint8_t flags = 0;
  std::string data = "text";
  std::optional<uint32_t> compressed_size;  // none: the true size of data
  std::vector<std::string> extended;      // extended headers after the header CRC
  std::string comment;
  uint8_t first_header_size = 30;          // where the name begins
  std::optional<uint8_t> stated_first_size;  // byte 0 of the header, when it lies
  bool terminate_name = true;
  bool bad_crc = false;
};

// The header id, size, bytes and CRC, the extended headers with their end, and the entry's data.
std::string Header(const ArjHeader& h) {
  uint32_t compressed = h.compressed_size.value_or(static_cast<uint32_t>(h.data.size()));
  // Eight single bytes and 22 bytes of Le fields make exactly the default 30, so the name follows
  // at once.
  std::string fixed = std::string(1, static_cast<char>(h.stated_first_size.value_or(h.first_header_size))) + "\x0b\x01" +
                      static_cast<char>(h.host_os) + static_cast<char>(h.flags) + std::string(3, '\0') +
                      Le(0, 4) + Le(compressed, 4) + Le(h.data.size(), 4) + Le(0, 4) + Le(0, 2) + Le(0, 2) + Le(0, 2);
  fixed.resize(h.first_header_size, '\0');
  // A terminated name is followed by the comment and its own zero byte. Without the terminator the
  // comment is left out too, so the name runs to the last byte of the header.
  std::string bytes = fixed + h.name + (h.terminate_name ? std::string(1, '\0') + h.comment + '\0' : "");
  // Inverting one bit for bad_crc guarantees a mismatch whatever the contents.
  std::string out = "\x60\xEA" + Le(bytes.size(), 2) + bytes + Le(Crc32(bytes) ^ (h.bad_crc ? 1u : 0u), 4);
  // The four bytes after each extended header are a constant and no real CRC, so a reader that
  // verified them would fail the case that expects a find behind extended headers.
  for (const std::string& ext : h.extended) out += Le(ext.size(), 2) + ext + Le(0xDEADBEEF, 4);
  return out + Le(0, 2) + h.data;
}

// The length is given because the literal holds zero bytes, and construction from a plain literal
// would stop at the first of them.
const std::string kEnd = std::string("\x60\xEA\0\0", 4);

// The main header has no data after it.
ArjHeader MainHeader() {
  ArjHeader main{"TOOLS.ARJ"};
  // The default "text" would put four stray bytes between the main header and the first entry.
  main.data = "";
  return main;
}

std::string Archive(const std::vector<ArjHeader>& entries, const ArjHeader& main = MainHeader()) {
  std::string out = Header(main);
  for (const ArjHeader& e : entries) out += Header(e);
  return out + kEnd;
}

class ArjReaderTest : public kvtest::ArchiveScanTest {
 protected:
  // An archive made by arj from files of C:\, as bytes.
  std::string MadeByArj(const std::string& files) const {
    // The a command of arj adds to an existing archive, so without the removal the entries of an
    // earlier call would show up in this one.
    std::filesystem::remove(drives_.Host('C', "MADE.ARJ"));
    EXPECT_EQ(0, kvtest::RunIn(drives_.Root('C'), "arj a -y MADE.ARJ " + files));
    return drives_.ReadFile('C', "MADE.ARJ");
  }
};

TEST_F(ArjReaderTest, FindsEntriesInArchivesMadeByArj) {
  const std::string with_diz = MadeByArj("README.TXT FILE_ID.DIZ");
  const std::string bad_candidate = "\x60\xEA" + Le(16, 2) + std::string(16, 'x') + Le(0x12345678, 4);
  struct Case {
    std::string what;
    std::string bytes;
    int16_t expected;
  };
  // Offsets count from 0: a stub of 24,999 bytes puts the main header at offset 24,999, the last
  // one accepted. The doubled 60h catches a scan that steps over the second 60h once the first
  // fails to match.
  const Case cases[] = {
      {"after another entry", with_diz, 1},
      {"only a lower-case name", MadeByArj("README.TXT file_id.diz"), 0},
      {"only with a directory part", MadeByArj("README.TXT docs/FILE_ID.DIZ"), 0},
      {"not held", MadeByArj("README.TXT"), 0},
      {"behind a stub of 24,999 bytes", std::string(24999, 'S') + with_diz, 1},
      // The main header must begin below the 25,000-byte window of self-extractor code.
      {"behind a stub of 25,000 bytes", std::string(25000, 'S') + with_diz, 0},
      {"behind a stub of 30,000 bytes", std::string(30000, 'S') + with_diz, 0},
      {"behind a candidate with a bad CRC", "SFX" + bad_candidate + with_diz, 1},
      {"behind 60h 60h EAh", "\x60" + with_diz, 1},
      {"an empty file", "", 0},
      {"two bytes", "\x60\xEA", 0},
      {"cut inside the second header", with_diz.substr(0, with_diz.size() / 2 + 10), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    drives_.WriteFile('C', "TOOLS.ARJ", c.bytes);
    EXPECT_EQ(c.expected, kv::FindFileInArjArchive("TOOLS.ARJ", "FILE_ID.DIZ"));
  }
  EXPECT_EQ(0, kv::FindFileInArjArchive("TOOLS.ARJ", "file_id.diz"));
  EXPECT_EQ(0, kv::FindFileInArjArchive("MISSING.ARJ", "FILE_ID.DIZ"));
}

// The any-case search gives the name as stored, so that arj can be asked for it.
TEST_F(ArjReaderTest, FindsANameWhateverItsCaseAndGivesItAsStored) {
  struct Case {
    std::string what;
    std::vector<ArjHeader> entries;
    int16_t expected;
    std::string stored;
  };
  const Case cases[] = {
      {"lower case", {{"README.TXT"}, {"file_id.diz"}}, 1, "file_id.diz"},
      {"mixed case", {{"File_Id.Diz"}}, 1, "File_Id.Diz"},
      {"as asked", {{"FILE_ID.DIZ"}}, 1, "FILE_ID.DIZ"},
      {"the first of two spellings", {{"file_id.diz"}, {"FILE_ID.DIZ"}}, 1, "file_id.diz"},
      {"a longer name", {{"file_id.dizz"}}, 0, ""},
      {"a shorter name", {{"file_id.di"}}, 0, ""},
      {"a character that is no letter", {{"FILE_ID\x0eDIZ"}}, 0, ""},
      {"in a directory", {{"DOCS\\file_id.diz"}}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    drives_.WriteFile('C', "TOOLS.ARJ", Archive(c.entries));
    // The preset text exposes a find that does not fill the buffer.
    char stored[16] = "untouched";
    EXPECT_EQ(c.expected, kv::FindFileInArjArchiveAnyCase("TOOLS.ARJ", "FILE_ID.DIZ", stored, sizeof stored));
    if (c.expected == 1) {
      EXPECT_EQ(c.stored, stored);
    }
  }
}

TEST_F(ArjReaderTest, AdjustsTheArchiveName) {
  // TOOLS and TOOLS.SDN hold the description and TOOLS.ARJ does not, so the result shows which
  // file was opened.
  drives_.WriteFile('C', "TOOLS", MadeByArj("FILE_ID.DIZ"));
  drives_.WriteFile('C', "TOOLS.ARJ", MadeByArj("README.TXT"));
  drives_.WriteFile('C', "TOOLS.SDN", MadeByArj("FILE_ID.DIZ"));
  drives_.WriteFile('C', "up/tools.arj", MadeByArj("FILE_ID.DIZ"));
  struct Case {
    const char* archive;
    int16_t expected;
  };
  // "TOOLS." with its bare dot opens the file without an extension and gives 1, while "TOOLS" gets
  // .ARJ added and gives 0.
  const Case cases[] = {{"TOOLS.", 1}, {"TOOLS", 0}, {"TOOLS.SDN", 1}, {"C:\\UP\\TOOLS", 1}, {"UP\\TOOLS.ARJ", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    EXPECT_EQ(c.expected, kv::FindFileInArjArchive(c.archive, "FILE_ID.DIZ"));
  }
}

TEST_F(ArjReaderTest, DecodesNamesAsTheirHostWroteThem) {
  struct Case {
    std::string what;
    std::vector<ArjHeader> entries;
    std::string wanted;
    int16_t expected;
  };
  // C6h and C9h are 46h and 49h plus 80h. Host 2 must lose that bit to match, while host 0 must
  // keep it and miss.
  const std::string high = "\xC6\xC9LE_ID.DIZ";  // "FI" with bit 7 set
  ArjHeader with_flag{"DOC/FILE_ID.DIZ", 0, 0x10};
  const Case cases[] = {
      {"a DOS name", {{"README.TXT"}, {"FILE_ID.DIZ"}}, "FILE_ID.DIZ", 1},
      {"bit 7 cleared for another host", {{"README.TXT"}, {high, 2}}, "FILE_ID.DIZ", 1},
      {"bit 7 kept for DOS", {{high, 0}}, "FILE_ID.DIZ", 0},
      {"slashes turned with flag 10h", {with_flag}, "DOC\\FILE_ID.DIZ", 1},
      {"a path never matches the bare name", {with_flag}, "FILE_ID.DIZ", 0},
      {"slashes kept without the flag", {{"DOC/FILE_ID.DIZ"}}, "DOC\\FILE_ID.DIZ", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    drives_.WriteFile('C', "HAND.ARJ", Archive(c.entries));
    EXPECT_EQ(c.expected, kv::FindFileInArjArchive("HAND.ARJ", c.wanted.c_str()));
  }
}

TEST_F(ArjReaderTest, EndsOnOddAndDamagedHeaders) {
  ArjHeader main_with_extended = MainHeader();
  // 3000 bytes exceed the 2600 allowed for an ordinary header, so skipping an extended header must
  // not be bound to that limit.
  main_with_extended.extended = {"abc", std::string(3000, 'e')};
  ArjHeader readme_with_extended{"README.TXT", 2};
  readme_with_extended.data = std::string(100, 'd');
  readme_with_extended.extended = {std::string(500, 'e'), "x"};
  ArjHeader unterminated{"FILE_ID.DIZ"};
  unterminated.terminate_name = false;
  ArjHeader name_outside{"FILE_ID.DIZ"};
  // The header is 43 bytes long (30, the 11 of the name and two zero bytes), so offset 200 lies
  // outside it. The CRC covers the false byte and matches, which leaves the offset as the reason
  // to refuse.
  name_outside.stated_first_size = 200;
  ArjHeader bad_crc{"FILE_ID.DIZ"};
  bad_crc.bad_crc = true;
  ArjHeader huge{"README.TXT"};
  // FILE_ID.DIZ really follows after four bytes of data, but the reader goes by the stated size
  // and has to end with 0 instead of wrapping round.
  huge.compressed_size = 0xFFFFFFFF;
  ArjHeader with_comment{"FILE_ID.DIZ"};
  // Gives a header of 30 + 11 + 1 + 2500 + 1 = 2543 bytes, still within 2600.
  with_comment.comment = std::string(2500, 'c');
  const std::string main_size_zero = std::string("\x60\xEA\0\0\0\0\0\0", 8) + Header({"FILE_ID.DIZ"});
  // One byte above the limit. The filler has no 60h in it, so the scan goes on to the real archive
  // behind.
  const std::string too_large = "\x60\xEA" + Le(2601, 2) + std::string(2601, 'h');
  struct Case {
    std::string what;
    std::string bytes;
    int16_t expected;
  };
  const Case cases[] = {
      {"extended headers of every size", Archive({readme_with_extended, {"FILE_ID.DIZ"}}, main_with_extended), 1},
      {"a name that fills the header", Archive({unterminated}), 1},
      {"a name offset beyond the header", Archive({name_outside}), 0},
      {"a comment longer than its buffer", Archive({with_comment}), 1},
      {"a wrong header CRC", Archive({bad_crc}), 0},
      {"a compressed size past the end", Archive({huge, {"FILE_ID.DIZ"}}), 0},
      {"a main header of size 0", main_size_zero, 0},
      {"a header size above 2600", too_large + Archive({{"FILE_ID.DIZ"}}), 1},
      {"no end marker", Archive({{"README.TXT"}}).substr(0, Archive({{"README.TXT"}}).size() - 4), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    drives_.WriteFile('C', "HAND.ARJ", c.bytes);
    EXPECT_EQ(c.expected, kv::FindFileInArjArchive("HAND.ARJ", "FILE_ID.DIZ"));
  }
}

}  // namespace
