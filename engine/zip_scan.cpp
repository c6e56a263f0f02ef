// ZIP directory scan: walks the local file headers from the start of the archive, never the central directory.
#include "engine/zip_scan.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/progress.h"
#include "runtime/strings.h"
#include "app/globals.h"

namespace kv {

ZipLocalHeaderRecord ZipLocalHeader;

namespace {

constexpr std::string_view kLocalHeaderSignature = "PK\x03\x04";
constexpr size_t kFixedHeaderSize = 30;
constexpr size_t kComparedNameLength = 64;

// The compared part of the name comes with the header record, so no second read is needed.
static_assert(kComparedNameLength <= sizeof ZipLocalHeader.ZipStoredName);

// The first 64 characters of the entry's stored name, upper-cased; nullopt when the file ends
// first (got is the number of bytes read into the header record).
std::optional<FString<64>> StoredName(size_t got) {
  const size_t length = std::min<size_t>(ZipLocalHeader.ZipNameLength, kComparedNameLength);
  if (got < kFixedHeaderSize + length) return std::nullopt;
  return FString<64>(rt::Upper(ZipLocalHeader.ZipStoredName.view().substr(0, length)));
}

void ShowEntryWhenDebugging(const FString<64>& name, bool matched) {
  if (DebugLevel != 3) return;
  ShowDebugLine((matched ? "Matched!  Inside Zip: " : "Inside Zip: ") + name.str());
  WaitForKey();
}

rt::Long WalkLocalHeaders(const std::string& wanted) {
  uint64_t position = 1;
  for (;;) {
    size_t got = ZipHeaderFile.Read(&ZipLocalHeader, sizeof ZipLocalHeader, position);
    if (got < kFixedHeaderSize || ZipLocalHeader.ZipSignature.view() != kLocalHeaderSignature) return 0;
    std::optional<FString<64>> name = StoredName(got);
    if (!name) return 0;
    bool matched = name->clipped() == wanted;
    ShowEntryWhenDebugging(*name, matched);
    if (matched) return 1;
    // Every step moves forward by at least the fixed header, so the walk always ends.
    position += kFixedHeaderSize + uint64_t{ZipLocalHeader.ZipCompressedSize} + ZipLocalHeader.ZipNameLength +
                ZipLocalHeader.ZipExtraLength;
  }
}

}  // namespace

rt::Long ZipContainsName(std::string_view archive, std::string_view wanted) {
  ZipLocalHeader = ZipLocalHeaderRecord{};
  ZipFileName = archive;
  if (!ZipHeaderFile.Open(ZipFileName.clipped(), rt::open_mode::kReadWriteDenyWrite)) return 1;
  rt::Long found = WalkLocalHeaders(rt::Upper(rt::Clip(wanted)));
  ZipHeaderFile.Close();
  return found;
}

}  // namespace kv
