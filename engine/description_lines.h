// Building and cleaning the description lines of the file about to be placed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/queue.h"
#include "app/records.h"

namespace kv {

// Widest line that WrapDescriptionLines makes, and the width of a description line.
inline constexpr size_t kWrapWidth = 45;
inline constexpr size_t kDescriptionWidth = 46;

// Splits text (its first 255 characters) into lines of at most 45 characters at blanks or after
// hyphens and appends them to DescriptionLineQueue while it holds at most 2 x CON.MAXLINES lines.
void WrapDescriptionLines(std::string_view text);
// Drops blank lines and pulls words up from each following line while they fit in 46 columns.
void ReflowDescriptionLines();
// Removes every phrase of CON.SPECIALFILTER ("A|B|C"), and the character after it, from every line.
void FilterPhrases();
// Removes characters outside 32..125 (except 225) and collapses runs of blanks.
void FilterGraphicsChars();

// The description's lines joined by single blanks (each line without its trailing blanks, the
// whole without leading blanks), cut to limit characters.
std::string JoinedDescription(const rt::Queue<DescriptionLineEntry>& description, size_t limit);

}  // namespace kv
