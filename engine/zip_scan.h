// ZIP directory scan: whether a ZIP archive holds an entry of a given name, by its local file headers.
#pragma once

#include <cstddef>
#include <string_view>

#include "runtime/binary_fields.h"
#include "runtime/fixed_string.h"

namespace kv {

// The record of ZipHeaderFile: one local file header with the start of its stored name (255 bytes).
// Sizes are read unsigned, as the ZIP format stores them.
struct ZipLocalHeaderRecord {
  rt::FString<4> ZipSignature;
  rt::UShort ZipVersionNeeded;
  rt::UShort ZipFlags;
  rt::UShort ZipMethod;
  rt::UShort ZipModTime;
  rt::UShort ZipModDate;
  rt::ULong ZipCrc32;
  rt::ULong ZipCompressedSize;
  rt::ULong ZipUncompressedSize;
  rt::UShort ZipNameLength;
  rt::UShort ZipExtraLength;
  rt::FString<225> ZipStoredName;
};
static_assert(sizeof(ZipLocalHeaderRecord) == 255);
static_assert(offsetof(ZipLocalHeaderRecord, ZipCompressedSize) == 18);
static_assert(offsetof(ZipLocalHeaderRecord, ZipNameLength) == 26);
static_assert(offsetof(ZipLocalHeaderRecord, ZipExtraLength) == 28);
static_assert(offsetof(ZipLocalHeaderRecord, ZipStoredName) == 30);

extern ZipLocalHeaderRecord ZipLocalHeader;

// 1 when an entry's stored name, upper-cased and cut to 64 characters, equals wanted upper-cased
// (a directory part counts), or when the archive cannot be opened; 0 otherwise. The walk ends at
// the first block that is no complete local file header.
rt::Long ZipContainsName(std::string_view archive, std::string_view wanted);

}  // namespace kv
