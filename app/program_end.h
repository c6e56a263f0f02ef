// Ending the program from deep inside a procedure with an exit code, and the codes it may end with.
#pragma once

#include "runtime/program_end.h"

namespace kv {

// Thrown by EndProgram (and by the stop box's Halt) and caught by the entry point, so the terminal
// is restored on the way out.
using ProgramEnd = rt::ProgramEnd;

namespace exit_code {
constexpr int kKeysCannotBeRebuilt = 46;
constexpr int kLayoutMismatch = 47;
// A data file could not be opened: never 0, which would tell a calling batch that all went well.
constexpr int kDataFileNotOpened = 1;
// No terminal to show the menu on, and no "/BATCH" asked for.
constexpr int kNoTerminal = 2;
// An unattended run that could not write some file's entry or open some listing.
constexpr int kFilesNotListed = 3;
// An unattended run whose processing directory could not be entered or is too long to load.
constexpr int kDirectoryNotProcessed = 4;
// Another station's run holds the processing directory, or it could not be locked at all.
constexpr int kDirectoryNotLocked = 5;
}  // namespace exit_code

[[noreturn]] void EndProgram(int exit_code);

// An error code as an exit code: codes that fit a process's exit status are kept; 300 + n for
// DOS error n would wrap to another number, so it becomes kDataFileNotOpened.
int ExitCodeForError(int error_code);

}  // namespace kv
