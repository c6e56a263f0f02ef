// The keyword browses: one design, told apart by the list order and its locator.
#include "setup/keyword_browses.h"

#include <string>

#include "runtime/ui/controls.h"
#include "app/globals.h"
#include "setup/table_browse.h"
#include "setup/update_keyword.h"

namespace kv {
namespace {

namespace ui = rt::ui;

// Builds three browses of KeyFile from one declaration. KeywordBrowse fixes the title, columns,
// line format and update form, while each public function supplies the key, the prompt, the
// locator and a hook that resets other KEY fields. The locator is bound to a field of KEY itself,
// so what the operator types goes straight into the record buffer.
constexpr char kHorizontal = '\xC4';  // code page 437

// Right-aligns the number in four places: 7 becomes three blanks and "7". The size test matters
// because 4 - size would wrap around for a longer number, which is returned whole.
std::string OrderText() {
  std::string order = std::to_string(KEY.ORDER);
  return std::string(order.size() < 4 ? 4 - order.size() : 0, ' ') + order;
}

// Each width plus its gap must match the headings in KeywordBrowse: 4 + 2 is the 6 of "Order", and
// 20 + 1 the 21 of the next three columns.
std::string KeywordLine() {
  return ListLine({{OrderText(), 4, 2},
                   {KEY.PHRASE.view(), 20, 1},
                   {KEY.PHRASE2.view(), 20, 1},
                   {KEY.PATH.view(), 20, 1},
                   {KEY.LISTING.view(), 30}});
}

std::string Rule(size_t width) { return std::string(width, kHorizontal); }

TableBrowseDecl KeywordBrowse(int key, std::string prompt, ui::Control locator, std::function<void()> prepare_locate) {
  return {.title = "Keyword and Phrase Sorting",
          .help_id = "Keywords",
          .frame = ui::Frame::kFullBlock,
          .file = &KeyFile,
          .key = key,
          .headings = {ListLine({{"Order", 6}, {"Phrase One", 21}, {"Phrase Two", 21}, {"Path", 21}, {"Listing", 30}}),
                       ListLine({{Rule(5), 5, 1}, {Rule(20), 20, 1}, {Rule(20), 20, 1}, {Rule(20), 20, 1},
                                 {Rule(30), 30}})},
          .format_line = KeywordLine,
          .clear_record = [] { KEY = KeyRecord{}; },
          .locator_prompt = std::move(prompt),
          .locator = std::move(locator),
          .prepare_locate = std::move(prepare_locate),
          .update_form = UpdateKeyword};
}

}  // namespace

void BrowseKeywordsByPhrase() {
  RunTableBrowse(KeywordBrowse(keys::kKeyPhrase, "Word or Phrase:", ui::Entry(23, 27, "s20", &KEY.PHRASE).Left().Upper(),
                               [] {
                                 // These may still hold values from a record shown earlier, so
                                 // they are blanked beside the typed phrase.
                                 KEY.PHRASE2.Clear();
                                 KEY.PHRASE3.Clear();
                               }));
}

void BrowseKeywordsByOrder() {
  RunTableBrowse(KeywordBrowse(keys::kKeyOrder, "Locate Order:", ui::Entry(23, 27, "n_4", &KEY.ORDER).Overwrite(), [] {
    KEY.PHRASE.Clear();
    KEY.PHRASE2.Clear();
  }));
}

void BrowseKeywordsByPath() {
  RunTableBrowse(KeywordBrowse(keys::kKeyPath, "Path to place files:", ui::Entry(23, 27, "s30", &KEY.PATH).Left().Upper(),
                               [] { KEY.ORDER = 0; }));
}

}  // namespace kv
