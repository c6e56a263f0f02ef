// The file-error report: the pending runtime error with its cause, file, code and text in the stop box.
#include <string>

#include "runtime/errors.h"
#include "runtime/fixed_string.h"
#include "runtime/ui/stop_box.h"
#include "app/host_paths.h"
#include "app/messages.h"

namespace kv {

rt::Byte ShowFileError(std::string_view cause) {
  if (rt::ErrorCode() == rt::err::kNone) return 0;
  // The line break the stop box splits at: LF then CR.
  constexpr std::string_view kBreak = "\n\r";
  rt::FString<198> text("Cause: " + WithHostPathsAtEnd(cause) + std::string(kBreak));
  if (!rt::Clip(rt::ErrorFile()).empty()) {
    text = std::string(text.clipped()) + "File : " + WithHostPath(rt::Clip(rt::ErrorFile())) + std::string(kBreak);
  }
  text = std::string(text.clipped()) + "Error: " + std::to_string(rt::ErrorCode()) + " - " + rt::ErrorText() +
         std::string(kBreak);
  rt::ui::StopBox(text.clipped());
  return 1;
}

}  // namespace kv
