// What every built-in command of kvcmd shares: asking a question.
#include "tools/kvcmd/command.h"

#include <istream>
#include <ostream>

#include "runtime/strings.h"

namespace kvcmd {

char Ask(const CommandIo& io, std::string_view question) {
  io.out << question << std::flush;
  std::string answer;
  if (!std::getline(io.in, answer)) {
    io.out << '\n';
    return 0;
  }
  std::string_view word = rt::TrimWhiteSpace(answer);
  io.out << word << '\n';
  return word.empty() ? ' ' : rt::UpperChar(word.front());
}

}  // namespace kvcmd
