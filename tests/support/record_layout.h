// Test helper: a record's fields as the layout tables give them, each written through the struct.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "runtime/binary_fields.h"
#include "runtime/data_file.h"
#include "runtime/fixed_string.h"

namespace kvtest {

// One field of the documented layout and how to store a value in it through the record struct.
template <typename Record>
struct LayoutField {
  std::string name;
  size_t offset;
  size_t size;
  rt::FieldType type;
  std::function<void(Record&, const std::string&)> write;  // stores exactly size bytes of value
};

template <typename Record, size_t N>
LayoutField<Record> Text(std::string name, size_t offset, rt::FString<N> Record::*member) {
  return {std::move(name), offset, N, rt::FieldType::String,
          [member](Record& r, const std::string& value) { r.*member = value; }};
}

template <typename Record, size_t N, size_t Count>
LayoutField<Record> Element(std::string name, size_t offset, rt::FString<N> (Record::*member)[Count], size_t index) {
  return {std::move(name), offset, N, rt::FieldType::String,
          [member, index](Record& r, const std::string& value) { (r.*member)[index] = value; }};
}

template <typename Record>
LayoutField<Record> Number(std::string name, size_t offset, rt::Byte Record::*member) {
  return {std::move(name), offset, 1, rt::FieldType::Byte,
          [member](Record& r, const std::string& value) { r.*member = static_cast<rt::Byte>(value[0]); }};
}

template <typename Record>
LayoutField<Record> Number(std::string name, size_t offset, rt::Long Record::*member) {
  return {std::move(name), offset, 4, rt::FieldType::Long, [member](Record& r, const std::string& value) {
            uint32_t v = 0;
            for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(value[static_cast<size_t>(i)]);
            r.*member = static_cast<int32_t>(v);  // little-endian: value's first byte is the lowest
          }};
}

// A value of size bytes that differs from the value of every other field index.
inline std::string DistinctBytes(size_t index, size_t size) {
  std::string value(size, ' ');
  for (size_t k = 0; k < size; ++k) value[k] = static_cast<char>(0x21 + (index * 7 + k * 3) % 0xD0);
  return value;
}

// Writes every field through the struct, then finds each value's bytes at its documented offset;
// also checks that the fields tile the record without gap or overlap.
template <typename Record>
void ExpectLayout(const std::vector<LayoutField<Record>>& fields, size_t record_size) {
  size_t next = 0;
  for (const auto& f : fields) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(f.offset, next) << "gap or overlap before the field";
    next = f.offset + f.size;
  }
  EXPECT_EQ(next, record_size);

  Record record{};
  for (size_t i = 0; i < fields.size(); ++i) fields[i].write(record, DistinctBytes(i, fields[i].size));
  const auto* bytes = reinterpret_cast<const char*>(&record);
  for (size_t i = 0; i < fields.size(); ++i) {
    SCOPED_TRACE(fields[i].name);
    EXPECT_EQ(std::string(bytes + fields[i].offset, fields[i].size), DistinctBytes(i, fields[i].size));
  }
}

// The declaration names exactly the documented fields, each with its offset, size and type.
template <typename Record>
void ExpectDeclMatches(const rt::FileDecl& decl, const std::vector<LayoutField<Record>>& fields) {
  EXPECT_EQ(decl.record_size, sizeof(Record));
  ASSERT_EQ(decl.fields.size(), fields.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    SCOPED_TRACE(fields[i].name);
    EXPECT_EQ(decl.fields[i].name, fields[i].name);
    EXPECT_EQ(decl.fields[i].offset, fields[i].offset);
    EXPECT_EQ(decl.fields[i].size, fields[i].size);
    EXPECT_EQ(decl.fields[i].type, fields[i].type);
  }
}

}  // namespace kvtest
