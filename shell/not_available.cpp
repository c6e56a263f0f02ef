// The "not available yet" message box.
#include "shell/not_available.h"

#include "shell/globals.h"
#include "shell/messages.h"

namespace kv {

void ShowNotAvailable(std::string_view function) {
  MessageLines.MessageLine1 = function;
  MessageLines.MessageLine2 = "is not available yet.";
  MessageLines.MessageLine3.Clear();
  ShowMessage();
}

}  // namespace kv
