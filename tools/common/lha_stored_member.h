// A stored ("-lh0-") LHA member with a level 1 header, as DOS LHA programs read it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lha {

// CRC-16 (polynomial 0xA001, reflected, start 0) as LHA headers carry it over the original data;
// crc carries the value over the data before, for data taken in parts.
uint16_t Crc16(std::string_view data, uint16_t crc = 0);

// Header and data of a member named dos_name (at most 230 characters) holding data unpacked;
// dos_date and dos_time are the packed DOS modification stamp.
std::string StoredMember(std::string_view dos_name, std::string_view data, uint16_t dos_date, uint16_t dos_time);
// The same for data already packed by method ("-lh1-" and so on); original is the unpacked data.
std::string PackedMember(std::string_view method, std::string_view dos_name, std::string_view packed,
                         std::string_view original, uint16_t dos_date, uint16_t dos_time);

}  // namespace lha
