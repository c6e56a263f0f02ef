// Ending the program with an exit code.
#include "app/program_end.h"

namespace kv {

void EndProgram(int exit_code) { throw ProgramEnd{exit_code}; }

int ExitCodeForError(int error_code) {
  if (error_code > 0 && error_code <= 255) return error_code;
  return exit_code::kDataFileNotOpened;
}

}  // namespace kv
