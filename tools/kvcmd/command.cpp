// What every built-in command of kvcmd shares: splitting words, trimming, asking a question.
#include "tools/kvcmd/command.h"

#include <istream>
#include <ostream>

#include "runtime/strings.h"

namespace kvcmd {

// Helpers for reading what a user typed: splitting on blanks, trimming, and asking a question
// answered by one character.
std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    // Trailing blanks leave i equal to start, so "a b " yields two words and no empty one.
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

// The result is a view into text and is valid only as long as those characters are.
std::string_view Trim(std::string_view text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

char Ask(const CommandIo& io, std::string_view question) {
  io.out << question << std::flush;
  std::string answer;
  // End of input returns 0, which callers can tell from the ' ' of a blank answer.
  if (!std::getline(io.in, answer)) {
    io.out << '\n';
    return 0;
  }
  std::string_view word = Trim(answer);
  io.out << word << '\n';
  return word.empty() ? ' ' : rt::UpperChar(word.front());
}

}  // namespace kvcmd
