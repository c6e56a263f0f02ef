// Reporting a problem with one file, or with the whole run, that the processing run goes past.
#pragma once

#include <string_view>

#include "runtime/binary_fields.h"

namespace kv {

struct RunState;

// True when the run was started with "/BATCH", whether or not a terminal shows it.
bool BatchRun();

// Every report below shows its text on the step line; a "/BATCH" run writes it as one line on
// standard error, where each DOS path it names is followed by its host path.

// Also shows the three lines in the message box (each cut to 45 characters) unless the run is a
// "/BATCH" run.
void ReportFileProblem(std::string_view step_text, std::string_view line1, std::string_view line2,
                       std::string_view line3);

// For a problem that the step line tells well enough in a menu run.
void NoteFileProblem(std::string_view step_text);

// The pending runtime error met while acting on file_name, caused by cause ("Opening C:\X"): the
// file-error report, or under "/BATCH" the one line "file_name: cause: code - error text".
// 1 when an error was pending, 0 when none was (and nothing is shown).
rt::Byte ReportFileError(std::string_view file_name, std::string_view cause);

// Reports a file that should hold descriptions (a TIC, a text listing, an extracted FILE_ID.DIZ or
// document) and that cannot be read, and notes it in the run, which then describes no file as not
// found and deletes none: files that stay undescribed wait for the next run, which can read it.
void ReportUnreadableSource(RunState& run, std::string_view name);

// Shows text and name on the step line and in the message box, the name over two lines so that
// it is shown whole; a "/BATCH" run writes them to standard error instead of the box.
void ReportRunProblem(std::string_view text, std::string_view name);

}  // namespace kv
