// The version that kestrova's title, its --version and kvrecast's --version all name.
#pragma once

namespace kv {

inline constexpr const char* kProgramVersion = "3.0";

}  // namespace kv
