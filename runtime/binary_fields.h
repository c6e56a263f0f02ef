// Little-endian SHORT and LONG fields with byte alignment, so record structs have no padding.
#pragma once

#include <cstdint>

namespace rt {

template <typename T, int Bytes>
struct LittleEndian {
  unsigned char raw[Bytes];

  LittleEndian() { set(0); }
  LittleEndian(T value) { set(value); }  // NOLINT: behaves like the number it holds
  LittleEndian& operator=(T value) { set(value); return *this; }
  operator T() const { return get(); }  // NOLINT

  T get() const {
    uint64_t v = 0;
    for (int i = Bytes - 1; i >= 0; --i) v = (v << 8) | raw[i];
    return static_cast<T>(v);
  }
  void set(T value) {
    auto v = static_cast<uint64_t>(value);
    for (int i = 0; i < Bytes; ++i) { raw[i] = static_cast<unsigned char>(v & 0xFF); v >>= 8; }
  }
};

using Short = LittleEndian<int16_t, 2>;   // SHORT: signed 16 bits
using UShort = LittleEndian<uint16_t, 2>;
using Long = LittleEndian<int32_t, 4>;    // LONG: signed 32 bits
using ULong = LittleEndian<uint32_t, 4>;
using Byte = unsigned char;               // BYTE: unsigned 8 bits

static_assert(sizeof(Short) == 2 && alignof(Short) == 1);
static_assert(sizeof(Long) == 4 && alignof(Long) == 1);

}  // namespace rt
