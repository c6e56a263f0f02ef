// Test fixture of the archive scans: drive C: holding the files that test archives are packed from.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/temp_drives.h"

namespace kvtest {

// value as the given number of little-endian bytes, for hand-built header images.
inline std::string Le(uint64_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// C:\ holds FILE_ID.DIZ, README.TXT, a lower-case file_id.diz and docs\FILE_ID.DIZ.
class ArchiveScanTest : public ::testing::Test {
 protected:
  ArchiveScanTest() {
    drives_.WriteFile('C', "FILE_ID.DIZ", "A tool\r\n");
    drives_.WriteFile('C', "README.TXT", "Read me\r\n");
    drives_.WriteFile('C', "file_id.diz", "lower\r\n");
    drives_.WriteFile('C', "docs/FILE_ID.DIZ", "in a folder\r\n");
  }

  TempDrives drives_{"C"};
};

}  // namespace kvtest
