// Page 4 of the configuration forms: GIF dimensions, files without descriptions, renaming and moving.
#include "app/globals.h"
#include "setup/setup_page_loop.h"
#include "setup/setup_pages.h"

namespace kv {
namespace {

namespace ui = rt::ui;

// Declares page 4 and leaves its running to the shared page loop, which adds the heading, opens
// the window and works out which page comes next. The controls hold the addresses of CON fields,
// so an edit goes straight into that buffer, and the page itself stores nothing.
std::vector<ui::Control> GifAndMiscControls() {
  return {
      ui::GroupBox(6, 3, 5, 76, "GIF Files"),
      ui::Check(7, 5, "Add GIF dimension information", &CON.ADDIMAGEINFO),
      ui::Check(8, 5, "Use simple version of GIF dimensions", &CON.GIFSIMPLE),
      ui::Check(9, 5, "Use GIF dimensions if no other description found", &CON.USEGIFNOTFOUND),
      ui::GroupBox(11, 3, 5, 76, "Files Without Descriptions"),
      ui::Check(12, 5, "If description not found, add anyways", &CON.INCLNOTFOUND),
      ui::Check(13, 5, "Recheck for descriptions not found previous run", &CON.RECHECKNOTFOUND),
      ui::Check(14, 5, "Delete file if description not found", &CON.DELETENOTFOUND),
      ui::GroupBox(16, 3, 7, 76, "Miscellaneous Options"),
      ui::Check(17, 5, "Rename files to ISO9660 (CD-ROM) Standard", &CON.RENAMEISO),
      ui::Options(17, 51, 5, 26, "Move:", &CON.MOVE,
                  {{18, 53, "Both"}, {19, 53, "Descriptions Only"}, {20, 53, "Files Only"}}),
      BasePageButton(23, 4),
      NextPageButton(23, 19),
      PreviousPageButton(23, 46),
  };
}

}  // namespace

void SetupPageGifAndMisc(rt::Byte update_action, rt::Byte page_count, rt::Byte& page_number,
                         rt::FString<30> action_text) {
  // Next Page depends on the count: with 5 pages it leads from 4 to 5, while with 4 pages 4 + 1
  // passes the count and it leads to 1. The empty rule makes the loop skip its field step.
  RunSetupPage(update_action, page_count, page_number, action_text,
               {.help_id = "setup",
                .esc = EscGoesTo::kBasePage,
                .controls = GifAndMiscControls(),
                .lookups = {},
                .rule = {}});
}

}  // namespace kv
