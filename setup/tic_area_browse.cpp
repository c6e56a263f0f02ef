// The TIC-area browse, in area order.
#include "setup/tic_area_browse.h"

#include <string>

#include "runtime/ui/controls.h"
#include "app/globals.h"
#include "setup/table_browse.h"
#include "setup/update_tic_area.h"

namespace kv {
namespace {

namespace ui = rt::ui;

// Describes the TIC-area table to RunTableBrowse: headings, row formatter, locator and update
// form. The formatter takes no arguments and reads the global TIC, so the row it builds is that of
// the record TIC holds at that moment.
constexpr char kHorizontal = '\xC4';  // code page 437

std::string TicAreaLine() {
  return ListLine({{TIC.AREA.view(), 12, 2}, {TIC.PATH.view(), 40, 2}, {TIC.LISTING.view(), 40}});
}

}  // namespace

void BrowseTicAreas() {
  // The title row gives width and gap as one number, 14 for 12 + 2 and 42 for 40 + 2. A column
  // width changed in TicAreaLine has to change in both heading rows too.
  const std::string rule(40, kHorizontal);
  RunTableBrowse({.title = "TIC Areas",
                  .help_id = "Tic",
                  .frame = ui::Frame::kBlock,
                  .file = &TicFile,
                  .key = keys::kTicArea,
                  .headings = {ListLine({{"Area", 14}, {"Destination Path", 42}, {"Destination Listing", 40}}),
                               ListLine({{rule, 12, 2}, {rule, 40, 2}, {rule, 40}})},
                  .format_line = TicAreaLine,
                  .clear_record = [] { TIC = TicRecord{}; },
                  .locator_prompt = "Area:",
                  .locator = ui::Entry(23, 27, "s12", &TIC.AREA).Left().Upper(),
                  // The area is the key's only component.
                  .prepare_locate = {},
                  .update_form = UpdateTicArea});
}

}  // namespace kv
