// The "not available yet" message box.
#include "shell/not_available.h"

#include "app/messages.h"

namespace kv {

void ShowNotAvailable(std::string_view function) {
  ShowMessageLines(function, "is not available yet.", "");
}

}  // namespace kv
