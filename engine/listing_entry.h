// The lines of one file listing entry in the PCBoard, single-line and long-line layouts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/queue.h"
#include "app/records.h"

namespace kv {

inline constexpr size_t kLongLineWidth = 255;

// EntrySize as the listing shows it: right-aligned in 8 columns, only the last 8 digits of a longer one.
std::string ListingSize(std::string_view entry_size);
// EntryDate (mm-dd-yyyy, the month with a leading blank or zero) as " 1-05-95".
std::string ListingDate(std::string_view entry_date);
// Description text safe for a listing line: CR, LF, NUL and Ctrl-Z become blanks.
std::string ListingText(std::string_view text);

// How an entry's description is laid out: its first line alone, all its lines joined into one, or
// the first line followed by one continuation line for each further line.
enum class ListingLayout { kSingleLine, kLongLine, kPcBoard };

// The layout that CON.FORMAT names: "S" single line, "L" long line, any other byte PCBoard.
ListingLayout ListingLayoutOf(const FString<1>& format);

// The entry line of entry with the description and, in the PCBoard layout, its continuation lines.
std::vector<PcbRecord> ListingLines(const WorkEntry& entry, const rt::Queue<DescriptionLineEntry>& description,
                                    ListingLayout layout);

}  // namespace kv
