// String operations of the program: substring, case, centring, searching, justifying, pictures.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/fixed_string.h"

namespace rt {

// Bytes from 1-based position start, at most length of them (fewer at the end of the text).
std::string Sub(std::string_view text, size_t start, size_t length);
// ASCII letters only; other CP437 bytes stay as they are.
std::string Upper(std::string_view text);
std::string Lower(std::string_view text);
// Inline: name look-ups compare through it one byte at a time.
inline char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
// The text without leading and trailing blanks.
std::string_view TrimBlanks(std::string_view text);
// The text without leading and trailing blanks, tabs, CRs and LFs (a line as typed or read).
std::string_view TrimWhiteSpace(std::string_view text);
// The words of a text (a DOS command line, a command's arguments), split at blanks and tabs.
std::vector<std::string> SplitWords(std::string_view text);
// The text without leading and trailing blanks, centred in width (blanks on both sides).
std::string Center(std::string_view text, size_t width);
// The text without leading blanks (left-justified, padded back to its length).
std::string LeftJustify(std::string_view text);
// 1-based position of needle in haystack at or after start, or 0 when absent.
size_t InString(std::string_view needle, std::string_view haystack, size_t start = 1);
bool EqualsNoCase(std::string_view a, std::string_view b);
// Numbers: right-aligned in width with leading blanks; grouped uses "," every three digits;
// zero_fill pads with zeros instead of blanks. A number wider than width is not cut.
std::string FormatNumber(int64_t value, size_t width, bool grouped = false, bool zero_fill = false);
// Reads a whole decimal number; text that is no number gives 0.
int64_t ParseNumber(std::string_view text);

}  // namespace rt
