// The keyword table search that places a file by words of its description.
#pragma once

#include <string>

#include "engine/destination.h"
#include "runtime/fixed_string.h"

namespace kv {

inline constexpr size_t kKeywordSearchWidth = 4096;

// The description lines upper-cased and joined by single blanks, blank-padded to 4096 characters.
std::string KeywordSearchText();
// A phrase field as searched for: upper case, trailing blanks cut, then one trailing "|" removed
// (so blanks written before it belong to the phrase).
std::string KeywordPhrase(const rt::FString<20>& field);

// Walks the keyword table in KEY:K_ORDER order and takes the first record whose phrases all occur
// in the description: sets keyword_matched, path and listing of destination from it.
void AddFileWithDescriptionFindKeyword(Destination& destination);

}  // namespace kv
