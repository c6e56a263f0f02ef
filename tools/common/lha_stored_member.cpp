// A stored ("-lh0-") LHA member with a level 1 header, as DOS LHA programs read it.
#include "tools/common/lha_stored_member.h"

#include <array>

namespace lha {
namespace {

constexpr std::array<uint16_t, 256> MakeCrcTable() {
  std::array<uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    uint16_t value = static_cast<uint16_t>(i);
    for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? static_cast<uint16_t>((value >> 1) ^ 0xA001) : static_cast<uint16_t>(value >> 1);
    table[i] = value;
  }
  return table;
}

constexpr std::array<uint16_t, 256> kCrcTable = MakeCrcTable();

void PutLe16(std::string& out, uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void PutLe32(std::string& out, uint32_t value) {
  PutLe16(out, value & 0xFFFF);
  PutLe16(out, value >> 16);
}

}  // namespace

uint16_t Crc16(std::string_view data, uint16_t crc) {
  for (char c : data) crc = static_cast<uint16_t>(kCrcTable[(crc ^ static_cast<uint8_t>(c)) & 0xFF] ^ (crc >> 8));
  return crc;
}

std::string StoredMember(std::string_view dos_name, std::string_view data, uint16_t dos_date, uint16_t dos_time) {
  return PackedMember("-lh0-", dos_name, data, data, dos_date, dos_time);
}

std::string PackedMember(std::string_view method, std::string_view dos_name, std::string_view packed,
                         std::string_view original, uint16_t dos_date, uint16_t dos_time) {
  // Level 1 base header: size, checksum, method, skip size, original size, DOS stamp, attribute,
  // level, name length, name, data CRC, OS id, size of the next extended header (none).
  std::string header(method);
  PutLe32(header, static_cast<uint32_t>(packed.size()));  // skip size: data only, no extended headers
  PutLe32(header, static_cast<uint32_t>(original.size()));
  PutLe16(header, dos_time);
  PutLe16(header, dos_date);
  header += '\x20';  // archive attribute
  header += '\x01';  // header level 1
  header += static_cast<char>(dos_name.size());
  header += dos_name;
  PutLe16(header, Crc16(original));
  header += 'M';  // MS-DOS
  PutLe16(header, 0);
  uint8_t checksum = 0;
  for (char c : header) checksum = static_cast<uint8_t>(checksum + static_cast<uint8_t>(c));
  std::string member;
  member += static_cast<char>(header.size());
  member += static_cast<char>(checksum);
  member += header;
  member += packed;
  return member;
}

}  // namespace lha
