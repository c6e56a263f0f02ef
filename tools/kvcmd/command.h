// What every built-in command of kvcmd shares: its input and output and how it ended.
#pragma once

#include <iosfwd>
#include <string_view>

namespace kvcmd {

enum class Outcome {
  kDone,
  kFailed,     // reported; a batch file goes on with its next line
  kStopBatch,  // the batch file ends here (a CD that failed, a batch file that took over)
  kGoto,       // the batch file goes on after the label the interpreter holds
  kExit,       // EXIT: the interpreter ends
};

// Confirmations are read from in ("ECHO Y | DEL *.*" feeds it); messages go to out.
struct CommandIo {
  std::istream& in;
  std::ostream& out;
};

// Asks a question and reads one line of in; the answer's first letter in upper case, 0 at the end of input.
char Ask(const CommandIo& io, std::string_view question);

}  // namespace kvcmd
