// Tests of the ZIP directory scan over archives made by the real zip tool and hand-built byte images.
#include "engine/zip_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "app/globals.h"
#include "tests/engine/archive_scan_fixture.h"
#include "tests/support/host_command.h"

namespace {

// A local file header with its name and data; the sizes can be given other values than the true ones.
std::string LocalHeader(const std::string& name, const std::string& data, uint32_t compressed_size,
                        uint16_t name_length) {
  using kvtest::Le;
  std::string header = std::string("PK\x03\x04", 4) + Le(20, 2) + Le(0, 2) + Le(0, 2) + Le(0, 4) + Le(0, 4) +
                       Le(compressed_size, 4) + Le(data.size(), 4) + Le(name_length, 2) + Le(0, 2);
  return header + name + data;
}

std::string Entry(const std::string& name, const std::string& data = "text") {
  return LocalHeader(name, data, static_cast<uint32_t>(data.size()), static_cast<uint16_t>(name.size()));
}

class ZipScanTest : public kvtest::ArchiveScanTest {
 protected:
  int Zip(const std::string& arguments) const { return kvtest::RunIn(drives_.Root('C'), "zip -q -X " + arguments); }
};

TEST_F(ZipScanTest, FindsEntriesByTheirLocalHeaders) {
  struct Case {
    std::string what;
    std::function<void()> make;  // leaves the archive at C:\TOOLS.ZIP
    rt::Long expected;
    std::string wanted = "FILE_ID.DIZ";
  };
  const std::string long_name(64, 'A');
  const Case cases[] = {
      {"the first entry", [&] { Zip("TOOLS.ZIP FILE_ID.DIZ README.TXT"); }, 1},
      {"after another entry", [&] { Zip("TOOLS.ZIP README.TXT FILE_ID.DIZ"); }, 1},
      {"a lower-case stored name", [&] { Zip("TOOLS.ZIP README.TXT file_id.diz"); }, 1},
      {"stored with a directory part", [&] { Zip("TOOLS.ZIP README.TXT docs/FILE_ID.DIZ"); }, 0},
      {"not held", [&] { Zip("TOOLS.ZIP README.TXT"); }, 0},
      // Entries streamed to a pipe keep their sizes in a data descriptor: the walk lands in the data.
      {"after a data-descriptor entry", [&] { Zip("- README.TXT FILE_ID.DIZ | cat > TOOLS.ZIP"); }, 0},
      {"a data-descriptor entry first", [&] { Zip("- FILE_ID.DIZ README.TXT | cat > TOOLS.ZIP"); }, 1},
      {"an archive of 0 bytes", [&] { drives_.WriteFile('C', "TOOLS.ZIP", ""); }, 0},
      {"no ZIP archive at all", [&] { drives_.WriteFile('C', "TOOLS.ZIP", "FILE_ID.DIZ\r\n"); }, 0},
      {"a host name in lower case", [&] { Zip("tools.zip FILE_ID.DIZ"); }, 1},
      {"an archive that cannot be opened", [] {}, 1},
      {"64 characters compared", [&] { drives_.WriteFile('C', "TOOLS.ZIP", Entry(long_name + "XYZ")); }, 1, long_name},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(drives_.Host('C', "TOOLS.ZIP"));
    std::filesystem::remove(drives_.Host('C', "tools.zip"));
    c.make();
    EXPECT_EQ(c.expected, kv::ZipContainsName("TOOLS.ZIP     ", c.wanted));
    EXPECT_FALSE(kv::ZipHeaderFile.IsOpen());
    EXPECT_EQ("TOOLS.ZIP", kv::ZipFileName.str());
  }
}

TEST_F(ZipScanTest, DamagedHeaderChainsEndTheWalk) {
  struct Case {
    std::string what;
    std::string bytes;
  };
  const Case cases[] = {
      {"a header cut short", Entry("README.TXT") + std::string("PK\x03\x04", 4) + std::string(20, '\0')},
      {"a name running past the end", LocalHeader("FILE_ID.DI", "", 0, 0xFFFF)},
      {"a compressed size past the end", LocalHeader("README.TXT", "x", 0xFFFFFFFF, 10) + Entry("FILE_ID.DIZ")},
      {"a size with its top bit set", LocalHeader("README.TXT", "x", 0x80000001, 10) + Entry("FILE_ID.DIZ")},
      {"only a signature", std::string("PK\x03\x04", 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    drives_.WriteFile('C', "BAD.ZIP", c.bytes);
    EXPECT_EQ(0, kv::ZipContainsName("BAD.ZIP", "FILE_ID.DIZ"));
    EXPECT_FALSE(kv::ZipHeaderFile.IsOpen());
  }
  // A long name is skipped by its true length, so the entry after it is still found.
  drives_.WriteFile('C', "LONG.ZIP", Entry(std::string(300, 'B')) + Entry("FILE_ID.DIZ"));
  EXPECT_EQ(1, kv::ZipContainsName("LONG.ZIP", "file_id.diz"));
}

}  // namespace
