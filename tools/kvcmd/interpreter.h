// kvcmd's interpreter: command lines, pipes, batch files with labels, and the interactive prompt.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "tools/kvcmd/command.h"

namespace kvcmd {

class Interpreter {
 public:
  // One command line; a batch file named on it runs to its end. Confirmations come from io.in.
  Outcome RunLine(std::string_view line, const CommandIo& io);
  // The lines of a batch file, from the first; it ends at its last line, at EXIT, or where a
  // command ends it (a CD that failed, a GOTO to a missing label, another batch file).
  Outcome RunBatch(const std::string& host_path, const CommandIo& io);
  // The prompt: reads command lines from io.in until EXIT or the end of input.
  void RunInteractive(const CommandIo& io);

  // 0 when the last command succeeded, else the exit code of the last external program or 1.
  int LastResult() const { return last_result_; }

 private:
  Outcome RunPipe(std::string_view left, std::string_view right, const CommandIo& io);
  Outcome RunCommand(std::string_view line, const CommandIo& io);
  Outcome RunExternal(std::string_view word, std::string_view line, const CommandIo& io);
  Outcome Echo(std::string_view args, const CommandIo& io);
  Outcome If(std::string_view args, const CommandIo& io);
  Outcome Goto(std::string_view args);
  Outcome Set(std::string_view args, const CommandIo& io);
  std::string Prompt() const;

  bool echo_ = true;
  int batch_depth_ = 0;
  std::string goto_label_;
  int last_result_ = 0;
};

}  // namespace kvcmd
