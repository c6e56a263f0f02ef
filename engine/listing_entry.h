// The lines of one file listing entry in the PCBoard, single-line and long-line layouts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/records.h"

namespace kv {

inline constexpr size_t kLongLineWidth = 255;

// EntrySize as the listing shows it: right-aligned in 8 columns, only the last 8 digits of a longer one.
std::string ListingSize(std::string_view entry_size);
// EntryDate (mm-dd-yyyy, the month with a leading blank or zero) as " 1-05-95".
std::string ListingDate(std::string_view entry_date);
// Description text safe for a listing line: CR, LF, NUL and Ctrl-Z become blanks.
std::string ListingText(std::string_view text);

// The entry line of entry and, in the PCBoard layout, one continuation line per further line of
// DescriptionLineQueue. format is CON.FORMAT: "S" single line, "L" long line, else PCBoard.
std::vector<PcbRecord> ListingLines(const WorkEntry& entry, char format);

}  // namespace kv
