// Running the command interpreter for the operator, with the terminal handed over (the stop box's System).
#pragma once

namespace rt::ui {

// Runs the interpreter that the setting COMSPEC names: a DOS command line resolved through the DOS
// view (kvcmd on a drive), else a host program; without a usable COMSPEC, $SHELL, else /bin/sh.
// It reads from and writes to the controlling terminal, so that a redirected standard output keeps
// only the program's console lines, and an interrupt typed at its prompt reaches the interpreter
// alone. The error state is left as it was. Returns its exit status (-1 when it could not be started
// or did not end by itself).
int RunCommandInterpreter();

}  // namespace rt::ui
