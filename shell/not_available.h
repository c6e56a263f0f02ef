// The message shown by menu items whose procedures this version does not have yet.
#pragma once

#include <string_view>

namespace kv {

void ShowNotAvailable(std::string_view function);

}  // namespace kv
