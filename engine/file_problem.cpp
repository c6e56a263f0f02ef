// Reporting a problem with one file, or with the whole run, that the processing run goes past.
#include "engine/file_problem.h"

#include <cstdio>
#include <string>

#include "engine/progress.h"
#include "engine/run_state.h"
#include "runtime/errors.h"
#include "runtime/settings.h"
#include "app/globals.h"
#include "app/host_paths.h"
#include "app/messages.h"

namespace kv {
namespace {

// Shows text on the step line and says whether a "/BATCH" run has written it to standard error,
// so that a log read later tells which host file was meant.
bool ShowProblem(std::string_view text) {
  ShowStepLine(text);
  if (!BatchRun()) return false;
  std::fputs((WithHostPaths(text) + "\n").c_str(), stderr);
  std::fflush(stderr);
  return true;
}

}  // namespace

bool BatchRun() { return rt::Config().Switch("/BATCH"); }

void ReportFileProblem(std::string_view step_text, std::string_view line1, std::string_view line2,
                       std::string_view line3) {
  if (ShowProblem(step_text)) return;
  ShowMessageLines(line1, line2, line3);
}

void NoteFileProblem(std::string_view step_text) { ShowProblem(step_text); }

rt::Byte ReportFileError(std::string_view file_name, std::string_view cause) {
  if (rt::ErrorCode() == rt::err::kNone) return 0;
  if (!BatchRun()) return ShowFileError(cause);
  ShowProblem(std::string(file_name) + ": " + std::string(cause) + ": " + std::to_string(rt::ErrorCode()) + " - " +
              std::string(rt::Clip(rt::ErrorText())));
  return 1;
}

void ReportUnreadableSource(RunState& run, std::string_view name) {
  run.source_unread = true;
  const std::string reason = rt::ErrorText();
  ReportFileProblem("Could not read " + std::string(name) + ": " + reason, name, "could not be read.", reason);
}

void ReportRunProblem(std::string_view text, std::string_view name) {
  const std::string whole = std::string(text) + " " + std::string(name);
  if (ShowProblem(whole)) return;
  const size_t width = MessageLines.MessageLine2.size();
  ShowMessageLines(text, name.substr(0, width), name.size() > width ? name.substr(width) : std::string_view());
}

}  // namespace kv
