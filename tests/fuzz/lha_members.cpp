// Fuzz target: the LHA member walk of the stand-in lha ends on any bytes, and the members it lists lie end to end inside them.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/common/lha_members.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string problem;
  const std::optional<std::vector<lha::Member>> members = lha::ListMembers(bytes, problem);
  if (!members) {
    if (problem.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  // Adding appends after the last member, so the walk must account for every byte up to the end
  // marker or the end of the bytes.
  size_t next = 0;
  for (const lha::Member& member : *members) {
    if (member.start != next || member.end <= member.start || member.end > size) std::abort();
    next = member.end;
  }
  if (next != size && bytes[next] != '\0') std::abort();
  return 0;
}
