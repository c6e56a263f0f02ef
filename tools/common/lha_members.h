// The member layout of an existing LHA archive (header levels 0, 1 and 2), for adding to it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lha {

struct Member {
  size_t start = 0;  // offset of its header
  size_t end = 0;    // offset just past its data
  std::string path;  // directory and name as stored, "\" between them
};

// The members of an archive, in order; nullopt with a reason when the bytes are no LHA archive
// the walk can follow (a header that runs past the end, an unknown level, a member that does not
// move the walk forward). The walk stops at the end marker (a 0 byte) or at the end of the bytes.
std::optional<std::vector<Member>> ListMembers(std::string_view bytes, std::string& problem);

}  // namespace lha
