// Reporting a problem with one file that the processing run goes past.
#include "engine/file_problem.h"

#include "engine/progress.h"
#include "runtime/settings.h"
#include "shell/globals.h"
#include "shell/messages.h"

namespace kv {

void ReportFileProblem(std::string_view step_text, std::string_view line1, std::string_view line2,
                       std::string_view line3) {
  ShowStepLine(step_text);
  if (rt::Config().Switch("/BATCH")) return;
  MessageLines.MessageLine1 = line1;
  MessageLines.MessageLine2 = line2;
  MessageLines.MessageLine3 = line3;
  ShowMessage();
}

}  // namespace kv
