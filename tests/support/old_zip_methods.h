// Test helper: ZIP archives whose members use the methods of the early DOS packers or deflate64,
// compressed by small encoders of their own.
#pragma once

#include <string>

#include "tests/support/archive_maker.h"

namespace kvtest {

// The ZIP method numbers of the general-purpose header.
enum class OldZipMethod { kShrunk = 1, kReduced = 2, kImploded = 6, kDeflate64 = 9 };

// The data compressed by the method (reduce with compression factor 1, implode with a 4 KiB
// dictionary and no literal tree). The encoders emit literals only: every decoder of the method
// must read such a stream, and its size stays close to the data's.
std::string CompressForZip(OldZipMethod method, const std::string& data);

// A ZIP archive at host_path with the members in that method, each dated 01-05-1995 13:07.
void MakeOldMethodZip(const std::string& host_path, const ArchiveMembers& members, OldZipMethod method);

}  // namespace kvtest
