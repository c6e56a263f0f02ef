// Test helper: LHA archives of "-lh1-" members (adaptive Huffman coding, as early LHA versions packed).
#pragma once

#include <string>

#include "tests/support/archive_maker.h"

namespace kvtest {

// The data as an "-lh1-" stream of literals only: each byte coded by the adaptive Huffman tree
// that the decoder keeps in step, so no match and no position code is ever needed.
std::string Lh1Compress(const std::string& data);

// An LHA archive at host_path of "-lh1-" members with level 1 headers, dated 01-05-1995 13:07.
void MakeLh1Archive(const std::string& host_path, const ArchiveMembers& members);

}  // namespace kvtest
