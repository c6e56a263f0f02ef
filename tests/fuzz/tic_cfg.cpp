// Fuzz target: TIC.CFG lines of any kind give only areas with a tag, a directory and its listing.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "setup/tic_cfg_parser.h"

namespace {

bool HasLowerCase(std::string_view text) {
  for (char c : text) {
    if (c >= 'a' && c <= 'z') return true;
  }
  return false;
}

void Check(const kv::TicRecord& area) {
  if (area.AREA.blank() || area.PATH.blank()) std::abort();
  if (HasLowerCase(area.AREA.view()) || HasLowerCase(area.PATH.view()) || HasLowerCase(area.PASSWORD.view())) {
    std::abort();
  }
  const rt::FString<132> listing(std::string(area.PATH.clipped()) + "\\FILES.BBS");
  if (area.LISTING.view() != listing.view()) std::abort();
  if (area.FORWARD != 0 || !area.FORWARDPATH.blank()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  kv::TicCfgParser parser;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The text-file layer hands over at most 255 characters of a line.
    if (const auto area = parser.Feed(line.substr(0, 255))) Check(*area);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  if (const auto area = parser.Finish()) Check(*area);
  return 0;
}
