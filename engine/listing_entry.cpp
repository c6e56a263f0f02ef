// The lines of one file listing entry in the PCBoard, single-line and long-line layouts.
#include "engine/listing_entry.h"

#include <algorithm>

#include "engine/description_lines.h"
#include "runtime/dates.h"
#include "runtime/strings.h"

namespace kv {
namespace {

constexpr size_t kSizeWidth = 8;

int Digits(std::string_view text) { return static_cast<int>(rt::ParseNumber(text)); }

// Queue positions count from 1, not 0.
std::string DescriptionLine(const rt::Queue<DescriptionLineEntry>& description, size_t pos) {
  return std::string(description.At(pos).DescriptionLine.view());
}

}  // namespace

std::string ListingSize(std::string_view entry_size) {
  std::string_view digits = rt::TrimBlanks(entry_size);
  // Without this cut a longer size would make the unsigned subtraction below wrap to a huge blank
  // count. "1234567890" becomes "34567890".
  if (digits.size() > kSizeWidth) digits = digits.substr(digits.size() - kSizeWidth);
  return std::string(kSizeWidth - digits.size(), ' ') + std::string(digits);
}

std::string ListingDate(std::string_view entry_date) {
  rt::CalendarDate date;
  // The positions count from 1 and skip the dashes: " 1-05-1995" gives month 1, day 5 and year
  // 1995.
  date.month = Digits(rt::Sub(entry_date, 1, 2));
  date.day = Digits(rt::Sub(entry_date, 4, 2));
  date.year = Digits(rt::Sub(entry_date, 7, 4));
  return rt::FormatMmDdYy(date);
}

std::string ListingText(std::string_view text) {
  std::string safe(text);
  // A CR or LF left in the text would split the entry over two lines, and DOS readers take Ctrl-Z
  // as the end of the file. Each is replaced one for one, so the length and columns hold.
  std::replace_if(safe.begin(), safe.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0' || c == '\x1a'; },
                  ' ');
  return safe;
}

ListingLayout ListingLayoutOf(const FString<1>& format) {
  if (format[0] == 'S') return ListingLayout::kSingleLine;
  if (format[0] == 'L') return ListingLayout::kLongLine;
  return ListingLayout::kPcBoard;
}

std::vector<PcbRecord> ListingLines(const WorkEntry& entry, const rt::Queue<DescriptionLineEntry>& description,
                                    ListingLayout layout) {
  const size_t count = description.Count();
  std::vector<PcbRecord> lines;
  PcbRecord first{};  // every field blank
  first.FILENAME = entry.EntryName.view().substr(0, 12);
  first.FILESIZE = ListingSize(entry.EntrySize.view());
  first.FILEDATE = ListingDate(entry.EntryDate.view());
  if (layout == ListingLayout::kLongLine) {
    first.FILEDESC = ListingText(JoinedDescription(description, kLongLineWidth));
  } else if (count > 0) {
    // With no description lines FILEDESC stays blank, but the entry line is still added. The
    // result therefore has at least one record, and WriteNotedEntry in the placement step treats a
    // result of exactly one as an entry that cannot be cut between lines.
    first.FILEDESC = ListingText(DescriptionLine(description, 1));
  }
  lines.push_back(first);
  if (layout != ListingLayout::kPcBoard) return lines;
  for (size_t pos = 2; pos <= count; ++pos) {
    PcbRecord more{};
    more.SPACE_3 = "|";
    more.FILEDESC = ListingText(DescriptionLine(description, pos));
    lines.push_back(more);
  }
  return lines;
}

}  // namespace kv
