// Field tables of record declarations, built from the record structs so offsets cannot drift.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "runtime/binary_fields.h"
#include "runtime/data_file.h"
#include "runtime/fixed_string.h"

namespace kv::decl {

template <typename T>
struct FieldTypeOf;
template <size_t N>
struct FieldTypeOf<rt::FString<N>> { static constexpr rt::FieldType value = rt::FieldType::String; };
template <>
struct FieldTypeOf<rt::Byte> { static constexpr rt::FieldType value = rt::FieldType::Byte; };
template <>
struct FieldTypeOf<rt::Short> { static constexpr rt::FieldType value = rt::FieldType::Short; };
template <>
struct FieldTypeOf<rt::Long> { static constexpr rt::FieldType value = rt::FieldType::Long; };

inline size_t FieldIndex(const rt::FileDecl& file, std::string_view name) {
  for (size_t i = 0; i < file.fields.size(); ++i) {
    if (file.fields[i].name == name) return i;
  }
  throw std::logic_error("key component is no field: " + std::string(name));
}

// A key over the named fields, ascending and case-insensitive as every key of the program.
inline rt::KeyDecl Key(const rt::FileDecl& file, std::string name,
                       std::initializer_list<std::string_view> components, bool unique) {
  rt::KeyDecl key{std::move(name), {}, unique, true};
  for (std::string_view component : components) key.components.push_back(FieldIndex(file, component));
  return key;
}

}  // namespace kv::decl

// One field of Record stored under name: its offset, size and type come from the struct.
#define KV_FIELD_AS(Record, name, member)                                                   \
  ::rt::FieldDecl {                                                                        \
    name, static_cast<uint32_t>(offsetof(Record, member)),                                 \
        static_cast<uint32_t>(sizeof(std::declval<Record&>().member)),                     \
        ::kv::decl::FieldTypeOf<std::remove_cvref_t<decltype(std::declval<Record&>().member)>>::value \
  }
// The usual case: the stored name is the record prefix, a colon and the member name.
#define KV_FIELD(Record, prefix, member) KV_FIELD_AS(Record, std::string(prefix) + ":" #member, member)
