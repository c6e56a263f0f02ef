// The member layout of an existing LHA archive (header levels 0, 1 and 2), for adding to it.
#include "tools/common/lha_members.h"

#include <cstdint>

namespace lha {
namespace {

uint32_t Le16(std::string_view b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8;
}

uint64_t Le32(std::string_view b, size_t at) { return Le16(b, at) | static_cast<uint64_t>(Le16(b, at + 2)) << 16; }

bool IsMethod(std::string_view header) {
  return header.size() >= 7 && header[2] == '-' && header[3] == 'l' && header[6] == '-';
}

// Directory names in extended headers separate their parts with 0xFF.
std::string DirectoryName(std::string_view data) {
  std::string dir(data);
  for (char& c : dir)
    if (static_cast<uint8_t>(c) == 0xFF) c = '\\';
  if (!dir.empty() && dir.back() != '\\') dir += '\\';
  return dir;
}

// Walks the extended headers in region [at, limit) whose first size field is first_size; every
// header holds its type byte, its data and the size of the next one. Collects name and directory.
bool ReadExtendedHeaders(std::string_view b, size_t at, size_t limit, uint32_t first_size, std::string& name,
                         std::string& dir) {
  uint32_t size = first_size;
  while (size != 0) {
    if (at > limit || size < 3 || size > limit - at) return false;
    uint8_t type = static_cast<uint8_t>(b[at]);
    std::string_view data = b.substr(at + 1, size - 3);
    if (type == 0x01) name = data;
    if (type == 0x02) dir = DirectoryName(data);
    uint32_t next = Le16(b, at + size - 2);
    at += size;  // every header is at least 3 bytes long, so the walk moves forward
    size = next;
  }
  return true;
}

}  // namespace

std::optional<std::vector<Member>> ListMembers(std::string_view b, std::string& problem) {
  std::vector<Member> members;
  size_t pos = 0;
  while (pos < b.size() && b[pos] != '\0') {
    std::string_view rest = b.substr(pos);
    if (rest.size() < 22 || !IsMethod(rest)) {
      problem = "no LHA header at offset " + std::to_string(pos);
      return std::nullopt;
    }
    uint8_t level = static_cast<uint8_t>(rest[20]);
    uint64_t packed = Le32(rest, 7);
    std::string name, dir;
    uint64_t end = 0;
    if (level == 0 || level == 1) {
      size_t header = static_cast<uint8_t>(rest[0]) + size_t{2};
      size_t name_length = static_cast<uint8_t>(rest[21]);
      if (header > rest.size() || 22 + name_length > header) {
        problem = "header past the end at offset " + std::to_string(pos);
        return std::nullopt;
      }
      name = rest.substr(22, name_length);
      end = header + packed;  // a level 1 size counts the extended headers too
      if (level == 1 && (header < 27 || end > rest.size() ||
                         !ReadExtendedHeaders(rest, header, end, Le16(rest, header - 2), name, dir))) {
        problem = "bad extended header at offset " + std::to_string(pos);
        return std::nullopt;
      }
    } else if (level == 2) {
      size_t header = Le16(rest, 0);
      if (header < 26 || header > rest.size() || !ReadExtendedHeaders(rest, 26, header, Le16(rest, 24), name, dir)) {
        problem = "bad level 2 header at offset " + std::to_string(pos);
        return std::nullopt;
      }
      end = header + packed;
    } else {
      problem = "header level " + std::to_string(level) + " is not supported";
      return std::nullopt;
    }
    if (end > rest.size()) {
      problem = "member data past the end at offset " + std::to_string(pos);
      return std::nullopt;
    }
    members.push_back({pos, pos + static_cast<size_t>(end), dir + name});
    pos += static_cast<size_t>(end);  // end >= 22, so the walk always moves forward
  }
  return members;
}

}  // namespace lha
