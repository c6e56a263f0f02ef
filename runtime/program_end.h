// The exception that ends the program from deep inside a procedure, caught by the entry point.
#pragma once

namespace rt {

// Thrown instead of calling exit, so that the stack unwinds: windows close, the entry point
// restores the terminal and the process ends as at a normal end, with this exit code.
struct ProgramEnd {
  int exit_code;
};

}  // namespace rt
