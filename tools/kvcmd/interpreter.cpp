// kvcmd's interpreter: command lines, pipes, batch files with labels, and the interactive prompt.
#include "tools/kvcmd/interpreter.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "runtime/child_program.h"
#include "runtime/dos_view.h"
#include "runtime/strings.h"
#include "tools/common/file_search.h"
#include "tools/kvcmd/copy_command.h"
#include "tools/kvcmd/delete_command.h"
#include "tools/kvcmd/directory_commands.h"
#include "tools/kvcmd/file_patterns.h"

// Runs command lines, either typed or read from batch files, and dispatches each to a builtin or
// an external program. RunLine splits off pipes and RunCommand picks the command; a batch file
// found there re-enters RunBatch, so the calls are recursive. An Outcome travels back up to tell
// RunBatch whether to go on, jump or stop, while goto_label_ carries the label and last_result_
// the exit code beside it. The echo state and these fields belong to the interpreter, so they
// outlast the batch file that set them.
extern char** environ;

namespace kvcmd {
namespace {

// Bounds the recursion from RunBatch through RunExternal back to RunBatch: a batch file that
// starts itself is refused at the 17th level instead of using up the stack.
constexpr int kMaxBatchDepth = 16;

// The command word and the text after it. "CD..", "CD\" and "ECHO." need no blank, as on DOS.
std::pair<std::string, std::string_view> SplitCommand(std::string_view line) {
  size_t end = line.find_first_of(" \t");
  std::string word = rt::Upper(line.substr(0, end));
  // "CD..\BIN" gives "CD" and "..\BIN". The rest is cut from line, not from word, so it keeps its
  // case and whatever follows the first blank.
  for (std::string_view name : {"CD", "CHDIR", "MD", "MKDIR", "RD", "RMDIR", "ECHO"}) {
    if (word.size() > name.size() && word.starts_with(name) && (word[name.size()] == '.' || word[name.size()] == '\\')) {
      return {std::string(name), line.substr(name.size())};
    }
  }
  return {word, end == std::string_view::npos ? std::string_view() : line.substr(end)};
}

// Everything a builtin writes while run goes into the returned text, and so does the output of an
// external program, which writes to the process's standard output.
std::string CaptureOutput(const std::function<void(std::ostream&)>& run) {
  std::ostringstream text;
  // Text already buffered must reach the real standard output before descriptor 1 is switched;
  // otherwise it would land in the captured text.
  std::cout.flush();
  std::fflush(stdout);
  FILE* spool = std::tmpfile();
  // Without a temporary file or a spare descriptor run still goes ahead, but an external program's
  // output is then not captured.
  int saved = spool ? ::dup(STDOUT_FILENO) : -1;
  if (saved >= 0) ::dup2(::fileno(spool), STDOUT_FILENO);
  run(text);
  std::cout.flush();
  std::fflush(stdout);
  if (saved >= 0) {
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
  }
  if (spool) {
    // The duplicated descriptor shares its file position with the spool, which therefore stands at
    // the end of what was written.
    std::rewind(spool);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, spool)) > 0) text.write(buffer, static_cast<std::streamsize>(n));
    std::fclose(spool);
  }
  return std::move(text).str();
}

// The text after the first count words, as written.
std::string_view AfterWords(std::string_view text, size_t count) {
  // Cutting the original text rather than joining words again keeps inner blanks: "EXIST A.TXT
  // ECHO a  b" after 2 words is " ECHO a  b". A text with fewer words gives an empty view.
  size_t i = 0;
  for (size_t word = 0; word < count; ++word) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
  }
  return text.substr(i);
}

std::vector<std::string> ReadBatchLines(const std::string& host_path) {
  std::ifstream in(host_path, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    size_t end_of_text = line.find('\x1a');
    if (end_of_text != std::string::npos) line.erase(end_of_text);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (end_of_text != std::string::npos) break;
  }
  return lines;
}

// The line index after the label, or lines.size() + 1 when there is none. Labels compare without
// regard to case.
size_t FindLabel(const std::vector<std::string>& lines, std::string_view label) {
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view text = rt::TrimWhiteSpace(lines[i]);
    if (text.empty() || text.front() != ':') continue;
    std::vector<std::string> words = rt::SplitWords(text.substr(1));
    // Only the first word counts, and the first match wins. A label on the last line returns
    // lines.size(), which ends the batch file normally; the missing case needs the larger value to
    // differ.
    if (!words.empty() && rt::EqualsNoCase(words.front(), label)) return i + 1;
  }
  return lines.size() + 1;
}

}  // namespace

std::string Interpreter::Prompt() const { return rt::Dos().CurrentDirectory() + ">"; }

Outcome Interpreter::RunLine(std::string_view line, const CommandIo& io) {
  size_t bar = line.find('|');
  // Only the first bar splits here; "A | B | C" runs A, then passes "B | C" through RunLine again.
  if (bar != std::string_view::npos) return RunPipe(line.substr(0, bar), line.substr(bar + 1), io);
  return RunCommand(line, io);
}

Outcome Interpreter::RunPipe(std::string_view left, std::string_view right, const CommandIo& io) {
  // The left command finishes before the right one starts. Its Outcome is dropped, so an EXIT or
  // GOTO there does not reach the batch file.
  std::string piped = CaptureOutput([&](std::ostream& out) { RunCommand(left, {io.in, out}); });
  std::istringstream in(piped);
  return RunLine(right, {in, io.out});
}

Outcome Interpreter::RunCommand(std::string_view line, const CommandIo& io) {
  line = rt::TrimWhiteSpace(line);
  while (!line.empty() && line.front() == '@') line = rt::TrimWhiteSpace(line.substr(1));
  if (line.empty() || line.front() == ':') return Outcome::kDone;
  auto [word, args] = SplitCommand(line);
  Outcome outcome;
  if (word == "ECHO") {
    outcome = Echo(args, io);
  } else if (word == "REM") {
    outcome = Outcome::kDone;
  } else if (word == "CLS") {
    if (::isatty(STDOUT_FILENO) && &io.out == &std::cout) io.out << "\x1b[H\x1b[2J" << std::flush;
    outcome = Outcome::kDone;
  } else if (word == "MD" || word == "MKDIR") {
    outcome = MakeDirectory(args, io);
  } else if (word == "RD" || word == "RMDIR") {
    outcome = RemoveDirectory(args, io);
  } else if (word == "CD" || word == "CHDIR") {
    outcome = ChangeDirectory(args, io);
  } else if (word.size() == 2 && word[1] == ':' && word[0] >= 'A' && word[0] <= 'Z' &&
             rt::TrimWhiteSpace(args).empty()) {
    outcome = ChangeDrive(word[0], io);
  } else if (word == "SET") {
    outcome = Set(args, io);
  } else if (word == "DEL" || word == "ERASE") {
    outcome = DeleteFiles(args, io);
  } else if (word == "COPY") {
    outcome = CopyFiles(args, io);
  } else if (word == "IF") {
    return If(args, io);  // the command it runs has set the result
  } else if (word == "GOTO") {
    outcome = Goto(args);
  } else if (word == "EXIT") {
    outcome = Outcome::kExit;
  } else {
    return RunExternal(line.substr(0, line.find_first_of(" \t")), line, io);
  }
  last_result_ = outcome == Outcome::kFailed || outcome == Outcome::kStopBatch ? 1 : 0;
  return outcome;
}

Outcome Interpreter::RunExternal(std::string_view word, std::string_view line, const CommandIo& io) {
  // The same search as Kestrova's own runs: under a drive map that does not hold them, the archiver
  // commands name their programs by host path.
  std::optional<rt::DosView::Program> program = rt::FindProgram(word);
  if (!program) {
    io.out << "Bad command or file name\n";
    last_result_ = 1;
    return Outcome::kFailed;
  }
  if (program->is_batch) {
    // As on DOS, a batch file started from a batch file takes over: the caller does not go on.
    Outcome outcome = RunBatch(program->host_path, io);
    // RunBatch's failure at the depth limit also becomes kStopBatch here, so the chain of callers
    // unwinds. At the prompt kStopBatch has no effect.
    return outcome == Outcome::kExit ? outcome : Outcome::kStopBatch;
  }
  // The child writes straight to descriptor 1, so earlier text has to leave the buffers first to
  // keep its place.
  io.out.flush();
  std::cout.flush();
  int result = rt::RunPlain(line, rt::screen_mode::kHandOver);
  last_result_ = result == 0 ? 0 : (result > 0 ? result : 1);
  if (result == rt::run_result::kNotStarted) io.out << "Bad command or file name\n";
  return result == 0 ? Outcome::kDone : Outcome::kFailed;
}

Outcome Interpreter::Echo(std::string_view args, const CommandIo& io) {
  std::string_view text = args.empty() ? args : args.substr(1);  // one separator after ECHO
  std::string word = rt::Upper(rt::TrimWhiteSpace(text));
  // Tested before the empty case, because "ECHO." leaves text empty and must print a blank line
  // rather than the echo state.
  if (args.starts_with(".")) {
    io.out << text << '\n';
  } else if (word.empty()) {
    io.out << (echo_ ? "ECHO is on\n" : "ECHO is off\n");
  } else if (word == "OFF" || word == "ON") {
    echo_ = word == "ON";
  } else {
    io.out << text << '\n';
  }
  return Outcome::kDone;
}

Outcome Interpreter::If(std::string_view args, const CommandIo& io) {
  std::vector<std::string> words = rt::SplitWords(args);
  size_t at = 0;
  bool negate = at < words.size() && rt::EqualsNoCase(words[at], "NOT");
  if (negate) ++at;
  // at + 3 counts EXIST, the pattern and at least one command word: "IF EXIST A.TXT" has 2 of 3
  // and fails. The size test also guards words[at].
  if (words.size() < at + 3 || !rt::EqualsNoCase(words[at], "EXIST")) {
    io.out << "Syntax error\n";
    last_result_ = 1;
    return Outcome::kFailed;
  }
  bool exists = !tool::FindFiles(words[at + 1]).empty();
  // The condition fails when both are equal: found with NOT, or not found without it. The last
  // result then stays as it was.
  if (exists == negate) return Outcome::kDone;
  return RunCommand(AfterWords(args, at + 2), io);
}

Outcome Interpreter::Goto(std::string_view args) {
  std::string_view label = rt::TrimWhiteSpace(args);
  if (!label.empty() && label.front() == ':') label.remove_prefix(1);
  std::vector<std::string> words = rt::SplitWords(label);
  // An empty label matches no line, so a bare GOTO in a batch file ends in "Label not found".
  goto_label_ = words.empty() ? std::string() : words.front();
  return Outcome::kGoto;
}

Outcome Interpreter::Set(std::string_view args, const CommandIo& io) {
  std::string_view text = rt::TrimWhiteSpace(args);
  size_t eq = text.find('=');
  if (text.empty()) {
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) io.out << *entry << '\n';
    return Outcome::kDone;
  }
  if (eq == std::string_view::npos || eq == 0) {
    io.out << "Syntax error\n";
    return Outcome::kFailed;
  }
  // The variables live in the environment, so the programs a batch file starts see them too.
  std::string name = rt::Upper(rt::TrimWhiteSpace(text.substr(0, eq)));
  // Blanks after "=" belong to the value, while those at the end went with the trim above: "SET A=
  // b " stores " b".
  std::string value(text.substr(eq + 1));
  if (value.empty()) {
    ::unsetenv(name.c_str());
  } else {
    ::setenv(name.c_str(), value.c_str(), 1);
  }
  return Outcome::kDone;
}

Outcome Interpreter::RunBatch(const std::string& host_path, const CommandIo& io) {
  if (batch_depth_ >= kMaxBatchDepth) {
    io.out << "Batch files nested too deeply\n";
    return Outcome::kFailed;
  }
  ++batch_depth_;
  std::vector<std::string> lines = ReadBatchLines(host_path);
  Outcome outcome = Outcome::kDone;
  for (size_t next = 0; next < lines.size();) {
    // next moves on before the line runs, so a GOTO can overwrite it.
    std::string_view line = rt::TrimWhiteSpace(lines[next++]);
    if (line.empty() || line.front() == ':') continue;
    if (echo_ && line.front() != '@') io.out << Prompt() << line << '\n';
    outcome = RunLine(line, io);
    if (outcome == Outcome::kGoto) {
      next = FindLabel(lines, goto_label_);
      if (next > lines.size()) {
        io.out << "Label not found\n";
        outcome = Outcome::kStopBatch;
      }
    }
    if (outcome == Outcome::kStopBatch || outcome == Outcome::kExit) break;
  }
  --batch_depth_;
  // A failed command inside does not make the batch file fail; when it was the last one run, it
  // shows through LastResult.
  return outcome == Outcome::kExit ? Outcome::kExit : Outcome::kDone;
}

void Interpreter::RunInteractive(const CommandIo& io) {
  std::string line;
  while (true) {
    io.out << '\n' << Prompt() << std::flush;
    // Ask reads from the same stream, so a confirmation takes the next input line before this loop
    // sees it.
    if (!std::getline(io.in, line)) break;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (RunLine(line, io) == Outcome::kExit) break;
  }
}

}  // namespace kvcmd
