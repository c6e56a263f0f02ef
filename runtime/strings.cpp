// String operations of the program: substring, case, centring, searching, justifying, pictures.
#include "runtime/strings.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace rt {
namespace {

char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The conversion is a template argument, so the one copy-and-transform loop serves both Upper and
// Lower.
template <char (*Convert)(char)>
std::string Mapped(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), Convert);
  return out;
}

// Inserts "," between groups of three digits of an unsigned digit string.
std::string Grouped(const std::string& digits) {
  std::string out;
  // Length of the short first group, 0 when the digits divide evenly into threes.
  const size_t lead = digits.size() % 3;
  for (size_t i = 0; i < digits.size(); ++i) {
    // For "1234567" lead is 1, so commas go before indexes 1 and 4, giving "1,234,567". Adding 3
    // keeps the unsigned subtraction from wrapping while i is below lead; i > 0 prevents a leading
    // comma.
    if (i > 0 && (i + 3 - lead) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

// The result is a view into text's own bytes, so it must not outlive them.
std::string_view TrimAny(std::string_view text, std::string_view trimmed) {
  const size_t first = text.find_first_not_of(trimmed);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(trimmed) - first + 1);
}

bool IsWordBreak(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string_view TrimBlanks(std::string_view text) { return TrimAny(text, " "); }

std::string_view TrimWhiteSpace(std::string_view text) { return TrimAny(text, " \t\r\n"); }

std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsWordBreak(text[i])) ++i;
    const size_t start = i;
    while (i < text.size() && !IsWordBreak(text[i])) ++i;
    // Trailing blanks leave start at the end of the text; the test keeps them from adding an empty
    // word.
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

std::string Sub(std::string_view text, size_t start, size_t length) {
  // Besides rejecting position 0, this keeps substr from throwing when start lies past the end.
  if (start < 1 || start > text.size()) return {};
  return std::string(text.substr(start - 1, length));
}

std::string Upper(std::string_view text) { return Mapped<UpperChar>(text); }
std::string Lower(std::string_view text) { return Mapped<LowerChar>(text); }

std::string Center(std::string_view text, size_t width) {
  // Trimming comes before cutting, so leading blanks use up none of the width. The cut also keeps
  // the subtraction below from wrapping.
  std::string_view core = TrimBlanks(text).substr(0, width);
  // An odd blank goes to the right: "abc" in width 8 gets 2 before and 3 after.
  const size_t left = (width - core.size()) / 2;
  std::string out(width, ' ');
  out.replace(left, core.size(), core);
  return out;
}

std::string LeftJustify(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::string(text.size(), ' ');
  std::string out(text.substr(first));
  out.append(first, ' ');
  return out;
}

size_t InString(std::string_view needle, std::string_view haystack, size_t start) {
  // An empty needle counts as absent, although find would report a match.
  if (needle.empty() || start < 1 || start > haystack.size()) return 0;
  size_t at = haystack.find(needle, start - 1);
  return at == std::string_view::npos ? 0 : at + 1;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // Sizes are compared first because std::equal would otherwise read past a shorter b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return UpperChar(x) == UpperChar(y);
         });
}

std::string FormatNumber(int64_t value, size_t width, bool grouped, bool zero_fill) {
  // The magnitude as unsigned, so the most negative value has a magnitude too.
  const uint64_t magnitude =
      value < 0 ? static_cast<uint64_t>(-(value + 1)) + 1 : static_cast<uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  // Grouping precedes the width calculation, so the commas count towards it.
  if (grouped) digits = Grouped(digits);
  const std::string sign = value < 0 ? "-" : "";
  const size_t used = sign.size() + digits.size();
  const size_t pad = width > used ? width - used : 0;
  // The sign goes before the zeros: -42 in width 5 gives "-0042".
  if (zero_fill) return sign + std::string(pad, '0') + digits;
  return std::string(pad, ' ') + sign + digits;
}

int64_t ParseNumber(std::string_view text) {
  std::string_view core = TrimBlanks(text);
  // from_chars takes a minus but no plus, so one plus is dropped here. "+-5" keeps its plus and
  // therefore gives 0.
  if (core.size() > 1 && core[0] == '+' && core[1] != '-') core.remove_prefix(1);
  int64_t value = 0;
  auto [end, ec] = std::from_chars(core.data(), core.data() + core.size(), value);
  // The whole text must be consumed, so "12a" gives 0, as does a value outside int64_t; callers
  // cannot tell these from a real zero.
  if (ec != std::errc() || end != core.data() + core.size() || core.empty()) return 0;
  return value;
}

}  // namespace rt
