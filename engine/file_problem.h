// Reporting a problem with one file, or with the whole run, that the processing run goes past.
#pragma once

#include <string_view>

namespace kv {

// Shows step_text on the step line and the three lines in the message box (each cut to 45
// characters); a "/BATCH" run writes step_text as one line on standard error instead of the box.
void ReportFileProblem(std::string_view step_text, std::string_view line1, std::string_view line2,
                       std::string_view line3);

// Shows text on the step line; a "/BATCH" run also writes it as one line on standard error.
void ReportRunStep(std::string_view text);

// Reports a file that should hold descriptions (a TIC, a text listing, an extracted FILE_ID.DIZ or
// document) and that cannot be read. The run then describes no file as not found and deletes
// none: files that stay undescribed wait for the next run, which can read it.
void ReportUnreadableSource(std::string_view name);
bool AnySourceUnread();
void ForgetUnreadSources();

// Shows text and name on the step line and in the message box, the name over two lines so that
// it is shown whole; a "/BATCH" run writes them to standard error instead of the box.
void ReportRunProblem(std::string_view text, std::string_view name);

}  // namespace kv
