// Key values of keyed data files: extraction from record images and the position text.
#include "runtime/data_key_values.h"

#include <cstdio>
#include <cstring>

#include "runtime/binary_fields.h"
#include "runtime/fixed_string.h"
#include "runtime/strings.h"

namespace rt {
namespace {

// Converts between record bytes, comparable key values and position text. ExtractKey reads a key's
// fields from a record image; EncodePosition writes a place as text and DecodePosition rebuilds
// it. The text has no separators, so decoding relies on fixed widths taken from the declaration: 8
// digits for a number, the field size for a string.
constexpr size_t kHexWidth = 8;
constexpr int64_t kNumberBias = int64_t{1} << 31;  // LONG values sort as unsigned hex

int64_t NumberAt(const FieldDecl& field, const unsigned char* image) {
  const unsigned char* at = image + field.offset;
  switch (field.type) {
    case FieldType::Byte:
      return *at;
    case FieldType::Short: {
      Short value;
      std::memcpy(value.raw, at, sizeof value.raw);
      return value.get();
    }
    case FieldType::Long: {
      Long value;
      std::memcpy(value.raw, at, sizeof value.raw);
      return value.get();
    }
    case FieldType::String:
      break;
  }
  return 0;
}

std::string Hex(uint64_t value) {
  char text[kHexWidth + 1];
  // Only the low 32 bits are written, which keeps the width at 8; a larger record number would not
  // survive the round trip.
  std::snprintf(text, sizeof text, "%08llX", static_cast<unsigned long long>(value & 0xFFFFFFFFu));
  return text;
}

std::optional<uint64_t> ParseHex(std::string_view text) {
  // Exactly eight digits with upper-case letters, as Hex writes them; blanks and lower case are
  // refused.
  if (text.size() != kHexWidth) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return std::nullopt;
    value = value * 16 + static_cast<uint64_t>(digit);
  }
  return value;
}

size_t PartWidth(const FieldDecl& field) {
  return field.type == FieldType::String ? field.size : kHexWidth;
}

}  // namespace

KeyValue ExtractKey(const FileDecl& decl, const KeyDecl& key, const unsigned char* image) {
  KeyValue value;
  value.reserve(key.components.size());
  for (size_t index : key.components) {
    const FieldDecl& field = decl.fields[index];
    if (field.type != FieldType::String) {
      value.emplace_back(NumberAt(field, image));
      continue;
    }
    // The whole field is taken, trailing blanks included, because positions rely on its full
    // width.
    std::string text(reinterpret_cast<const char*>(image + field.offset), field.size);
    if (key.no_case) text = Upper(text);
    value.emplace_back(std::move(text));
  }
  return value;
}

// A key of a 10-byte string and a LONG gives 8 + 10 + 8 = 26.
size_t PositionWidth(const FileDecl& decl, int key) {
  size_t width = kHexWidth;
  if (key >= 0) {
    for (size_t index : decl.keys[static_cast<size_t>(key)].components) width += PartWidth(decl.fields[index]);
  }
  return width;
}

std::string EncodePosition(const Place& place) {
  std::string text = Hex(static_cast<uint64_t>(place.record));
  for (const KeyPart& part : place.value) {
    if (const auto* number = std::get_if<int64_t>(&part)) {
      // The bias maps -2147483648 to 00000000, -1 to 7FFFFFFF and 0 to 80000000.
      text += Hex(static_cast<uint64_t>(*number + kNumberBias));
    } else {
      text += std::get<std::string>(part);
    }
  }
  return std::string(Clip(text));
}

std::optional<Place> DecodePosition(const FileDecl& decl, int key, std::string_view position) {
  const size_t width = PositionWidth(decl, key);
  std::string_view clipped = Clip(position);
  // Clipping cannot shorten the record number, which holds no blanks, so fewer than 8 characters
  // is never a position.
  if (clipped.size() > width || clipped.size() < kHexWidth) return std::nullopt;
  std::string text(clipped);
  // Puts back the blanks that clipping removed: with one 10-byte string, 0000000C followed by AB
  // has 10 characters and grows to 18, so the string part is AB and 8 blanks again.
  text.resize(width, ' ');

  Place place;
  const auto record = ParseHex(std::string_view(text).substr(0, kHexWidth));
  if (!record) return std::nullopt;
  place.record = static_cast<int64_t>(*record);
  size_t at = kHexWidth;
  if (key >= 0) {
    for (size_t index : decl.keys[static_cast<size_t>(key)].components) {
      const FieldDecl& field = decl.fields[index];
      const std::string_view part = std::string_view(text).substr(at, PartWidth(field));
      at += part.size();
      if (field.type == FieldType::String) {
        place.value.emplace_back(std::string(part));
        continue;
      }
      const auto number = ParseHex(part);
      if (!number) return std::nullopt;
      place.value.emplace_back(static_cast<int64_t>(*number) - kNumberBias);
    }
  }
  return place;
}

}  // namespace rt
