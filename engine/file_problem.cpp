// Reporting a problem with one file, or with the whole run, that the processing run goes past.
#include "engine/file_problem.h"

#include <cstdio>
#include <string>

#include "engine/progress.h"
#include "runtime/errors.h"
#include "runtime/settings.h"
#include "app/globals.h"
#include "app/messages.h"

namespace kv {
namespace {

bool BatchRun() { return rt::Config().Switch("/BATCH"); }

bool& SourceUnread() {
  static bool unread = false;
  return unread;
}

}  // namespace

void ReportFileProblem(std::string_view step_text, std::string_view line1, std::string_view line2,
                       std::string_view line3) {
  if (BatchRun()) {
    ReportRunStep(step_text);
    return;
  }
  ShowStepLine(step_text);
  ShowMessageLines(line1, line2, line3);
}

void ReportRunStep(std::string_view text) {
  ShowStepLine(text);
  if (!BatchRun()) return;
  std::fputs((std::string(text) + "\n").c_str(), stderr);
  std::fflush(stderr);
}

void ReportUnreadableSource(std::string_view name) {
  SourceUnread() = true;
  const std::string reason = rt::ErrorText();
  ReportFileProblem("Could not read " + std::string(name) + ": " + reason, name, "could not be read.", reason);
}

bool AnySourceUnread() { return SourceUnread(); }

void ForgetUnreadSources() { SourceUnread() = false; }

void ReportRunProblem(std::string_view text, std::string_view name) {
  const std::string whole = std::string(text) + " " + std::string(name);
  ShowStepLine(whole);
  if (BatchRun()) {
    std::fputs((whole + "\n").c_str(), stderr);
    std::fflush(stderr);
    return;
  }
  const size_t width = MessageLines.MessageLine2.size();
  ShowMessageLines(text, name.substr(0, width), name.size() > width ? name.substr(width) : std::string_view());
}

}  // namespace kv
