// Pass 5: GIF information, the not-found marker, or deletion for files still without a description.
#pragma once

#include <string_view>

namespace kv {

struct RunState;

// The description of a file for which no description was found.
inline constexpr std::string_view NotFoundMarker = "** Description Not Found **";

// Places every GIF left with its image information as its description.
void AddGifInfoToUndescribed(RunState& run);
// Places every file left with the not-found marker as its description.
void MarkNoDescription(RunState& run);
// Deletes every file left from the disk; a file whose placement failed has left the queue already.
void DeleteUndescribedFiles();

}  // namespace kv
