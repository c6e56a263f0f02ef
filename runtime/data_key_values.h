// Key values of keyed data files: the sortable columns taken from a record image, and positions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "runtime/data_file.h"

namespace rt {

// One component of a key as it is stored and compared: the bytes of a string field (upper-cased
// for a case-insensitive key, so plain byte order is the key order) or the value of a number field.
using KeyPart = std::variant<std::string, int64_t>;
using KeyValue = std::vector<KeyPart>;

// The components of a key in the record image.
KeyValue ExtractKey(const FileDecl& decl, const KeyDecl& key, const unsigned char* image);

// A record's place in one order: its key value (empty for record order) and record number.
struct Place {
  KeyValue value;
  int64_t record = 0;
};

// Positions are text: the record number as 8 hex digits, then each component at its field width
// (strings as stored, numbers as 8 hex digits of the value offset to sort unsigned). Trailing blanks
// carry no meaning, so a position kept in a blank-padded string field resets to the same place.
// key -1 is the record order.
std::string EncodePosition(const Place& place);
std::optional<Place> DecodePosition(const FileDecl& decl, int key, std::string_view position);

// Characters of the longest position the declaration can produce.
size_t PositionWidth(const FileDecl& decl, int key);
constexpr size_t kMaxPositionWidth = 256;

}  // namespace rt
