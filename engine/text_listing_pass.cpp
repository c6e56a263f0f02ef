// Pass 3: descriptions of waiting files taken from text listings (FILES.BBS and the like) named by CON.TEXTFILES.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/description_lines.h"
#include "engine/directory_load.h"
#include "engine/file_problem.h"
#include "engine/passes.h"
#include "engine/placement.h"
#include "engine/progress.h"
#include "engine/work_queue.h"
#include "runtime/queue.h"
#include "runtime/text_file.h"
#include "app/globals.h"

namespace kv {
namespace {

constexpr size_t kNameWidth = 12;
constexpr size_t kNameDotColumns = 9;
constexpr size_t kDescriptionColumn = 32;
// A "|" before this column marks where a continuation line's text begins.
constexpr size_t kContinuationBarLimit = 35;
constexpr size_t kDebugEntryWidth = 80;
constexpr std::string_view kDownloadsLead = "     Dwnlds:";
constexpr size_t kDownloadsTextColumn = 41;
constexpr size_t kDownloadsTextWidth = 80;

// One waiting file by its base-name key, with its position in WorkQueue.
struct BaseNameIndexEntry {
  FString<8> IndexBaseName;
  Long IndexPosition;
};
static_assert(offsetof(BaseNameIndexEntry, IndexPosition) == 8);
static_assert(sizeof(BaseNameIndexEntry) == 12);

const auto kByBaseName = rt::ByField(&BaseNameIndexEntry::IndexBaseName);

// The text from 1-based column col on; empty past the end.
std::string_view FromColumn(std::string_view text, size_t col) {
  return col <= text.size() ? text.substr(col - 1) : std::string_view();
}

// The name up to and including its first "." (a name without one counts as ending in "."), cut to 8.
FString<8> BaseNameKey(std::string_view name) {
  const std::string_view clipped = rt::Clip(name);
  const size_t dot = clipped.find('.');
  if (dot == std::string_view::npos) return FString<8>(std::string(clipped) + ".");
  return FString<8>(clipped.substr(0, dot + 1));
}

bool HasNameDot(std::string_view line) { return line.substr(0, kNameDotColumns).find('.') != std::string_view::npos; }

// Download counters ("[12] ") and flagged lines ("*...|") of some board listings are stripped so
// the file name stands in column 1; the first "|" that is left separates name and description.
void NormaliseLine(FString<255>& line) {
  const bool counter = line[0] == '[' && line[3] == ']';
  const bool flagged = line[0] == '*' && line[39] == '|';
  if (!counter && !flagged) return;
  line = FromColumn(line.view(), 6);
  const size_t bar = line.view().find('|');
  if (bar != std::string_view::npos) line[bar] = ' ';
}

// The file name of an entry line: columns 1 to 12 of a line with a "." in columns 1 to 9, as long
// as no blank stands inside the name.
std::optional<FString<14>> EntryLineName(std::string_view line) {
  if (!HasNameDot(line)) return std::nullopt;
  const std::string_view name = rt::Clip(line.substr(0, kNameWidth));
  if (name.find(' ') != std::string_view::npos) return std::nullopt;
  return FString<14>(name);
}

// The text that a line after an entry line adds to the entry; nothing when the line ends the entry.
std::optional<std::string> ContinuationText(std::string_view line) {
  if (HasNameDot(line)) return std::nullopt;
  std::string text(line);
  if (line.substr(0, kDownloadsLead.size()) == kDownloadsLead) {
    text = std::string(kDescriptionColumn, ' ') + "| " +
           std::string(FromColumn(line, kDownloadsTextColumn).substr(0, kDownloadsTextWidth));
  }
  if (rt::Clip(text).empty() || text[0] != ' ') return std::nullopt;
  const size_t bar = text.find('|');
  if (bar != std::string::npos && bar + 1 < kContinuationBarLimit) return std::string(FromColumn(text, bar + 3));
  return text;
}

// The directory part of the search pattern as the directory search takes it ("C:\LISTS\", "\",
// "D:" or nothing), so that each listing is opened where the search found it.
std::string DirectoryPrefix() {
  const std::string_view pattern = rt::Clip(CON.TEXTFILES.view()).substr(0, kPatternWidth);
  const size_t separator = pattern.find_last_of("\\/:");
  return separator == std::string_view::npos ? std::string() : std::string(pattern.substr(0, separator + 1));
}

// Reads the listings of one pass one after another and places the files their entries describe.
class TextListingSearch {
 public:
  explicit TextListingSearch(RunState& run) : run_(run) {
    if (CON.IGNOREEXT == 1) BuildBaseNameIndex();
  }

  // Reads one listing; false once no file is waiting any more.
  bool SearchListing(const std::string& listing_name) {
    SearchTextFile.Close();
    if (listing_name.size() > SearchFileName.size()) {
      // A cut name would open some other file.
      ReportFileProblem("Text listing name too long, not searched: " + listing_name, listing_name,
                        "is too long for a text listing name.", "Listing not searched.");
      return WorkQueue.Count() > 0;
    }
    SearchFileName = listing_name;
    ShowStepLine("Checking for descriptions in " + SearchFileName.str());
    pending_ = false;
    const bool readable = SearchTextFile.Open(SearchFileName.clipped(), rt::open_mode::kReadWriteDenyWrite) &&
                          SearchTextFile.SetToStart();
    if (!readable) ReportUnreadableSource(run_, SearchFileName.clipped());
    while (WorkQueue.Count() > 0) {
      if (!readable || !NextLine()) return true;
      NormaliseLine(SearchTextLine);
      const std::optional<FString<14>> name = EntryLineName(SearchTextLine.view());
      if (!name) continue;
      // An entry line has no leading blanks: its name starts in column 1.
      if (DebugLevel == 2) ShowDebugLine(rt::Clip(SearchTextLine.view()).substr(0, kDebugEntryWidth));
      if (CON.IGNOREEXT == 1 ? MatchByBaseName(*name) : FindWorkEntry(name->view())) {
        TakeEntry();
      } else {
        DebugWait("Text - Didn't match on " + name->str());
        WorkQueue.buffer.EntryName.Clear();
      }
    }
    SearchTextFile.Close();
    return false;
  }

 private:
  void BuildBaseNameIndex() {
    for (size_t position = 1; position <= WorkQueue.Count(); ++position) {
      index_.buffer.IndexBaseName = BaseNameKey(WorkQueue.At(position).EntryName.view());
      index_.buffer.IndexPosition = static_cast<int32_t>(position);
      index_.Add();
    }
    // Work-queue order is key order except where a name holds characters below "." ("READ" and
    // "READ!.TXT"); the stable sort keeps work-queue order among files of one key.
    index_.Sort(kByBaseName);
  }

  // Makes the first waiting file whose base-name key is the entry's the current WorkQueue record.
  bool MatchByBaseName(const FString<14>& name) {
    index_.buffer.IndexBaseName = BaseNameKey(name.view());
    return index_.GetByKey(kByBaseName) && WorkQueue.Get(static_cast<size_t>(index_.buffer.IndexPosition.get()));
  }

  // The placement deletes the placed file's entry: its index entry goes, later positions move up.
  void ForgetPlacedFile(size_t index_position, size_t work_position) {
    if (!index_.Get(index_position)) return;
    index_.Delete();
    for (size_t i = 1; i <= index_.Count(); ++i) {
      index_.Get(i);
      if (static_cast<size_t>(index_.buffer.IndexPosition.get()) <= work_position) continue;
      index_.buffer.IndexPosition = index_.buffer.IndexPosition.get() - 1;
      index_.Put();
    }
  }

  // The line that ended the previous entry, else the next line of the listing.
  bool NextLine() {
    if (pending_) {
      pending_ = false;
      return true;
    }
    return SearchTextFile.Next(SearchTextLine);
  }

  // The entry line is in SearchTextLine, its file the current WorkQueue record. The line that ends
  // the entry stays pending for the main loop.
  void TakeEntry() {
    const size_t index_position = index_.Pointer();
    const size_t work_position = WorkQueue.Pointer();
    const std::string file_name = WorkQueue.buffer.EntryName.str();
    DescriptionLineQueue.Free();
    WrapDescriptionLines(FromColumn(SearchTextLine.view(), kDescriptionColumn));
    const size_t line_limit = 2 * static_cast<size_t>(CON.MAXLINES);
    while (SearchTextFile.Next(SearchTextLine)) {
      const std::optional<std::string> text = ContinuationText(SearchTextLine.view());
      if (!text || DescriptionLineQueue.Count() > line_limit) {
        pending_ = true;
        break;
      }
      WrapDescriptionLines(*text);
    }
    DebugWait("Text - Matched on " + file_name);
    if (DescriptionLineQueue.Count() == 0) return;
    ShowStepLine("Found description for " + file_name);
    const size_t waiting = WorkQueue.Count();
    AddFileWithDescription(run_);
    if (CON.IGNOREEXT == 1 && WorkQueue.Count() < waiting) ForgetPlacedFile(index_position, work_position);
  }

  RunState& run_;
  rt::Queue<BaseNameIndexEntry> index_;
  bool pending_ = false;
};

}  // namespace

void SearchTextFiles(RunState& run) {
  rt::Queue<WorkEntry> text_files;
  if (!LoadFileList(text_files, CON.TEXTFILES.view())) ReportUnreadableSource(run, CON.TEXTFILES.clipped());
  if (text_files.Count() == 0) return;
  const std::string prefix = DirectoryPrefix();
  SortWorkQueueByName();
  TextListingSearch search(run);
  for (const WorkEntry& listing : text_files.Entries()) {
    if (!search.SearchListing(prefix + listing.EntryName.str())) break;
  }
  SearchTextFile.Close();
}

}  // namespace kv
