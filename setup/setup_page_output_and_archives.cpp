// Page 3 of the configuration forms: how descriptions are written to the listing, what is added to archives.
#include "app/globals.h"
#include "app/messages.h"
#include "app/select_file.h"
#include "runtime/ui/keys.h"
#include "setup/setup_page_loop.h"
#include "setup/setup_pages.h"

namespace kv {
namespace {

namespace ui = rt::ui;

constexpr rt::Byte kFewestLines = 1;
constexpr rt::Byte kMostLines = 99;

std::vector<ui::Control> OutputAndArchivesControls() {
  return {
      ui::GroupBox(6, 3, 11, 76, "Description Output"),
      ui::Options(7, 5, 4, 22, "Date in listing:", &CON.SETDATE, {{8, 7, "File Date"}, {9, 7, "Today"}}),
      ui::Options(7, 29, 5, 20, "Format:", &CON.FORMAT,
                  {{8, 31, "PCBoard"}, {9, 31, "Single Line"}, {10, 31, "Long Line"}}),
      ui::Prompt(12, 5, "Maximum lines of description:"),
      ui::Entry(12, 36, "n2", &CON.MAXLINES),
      ui::Prompt(13, 5, "Tag line to add:"),
      ui::Entry(13, 36, "s39", &CON.ADDTAGLINE),
      ui::Check(14, 5, "Filter Graphics", &CON.FILTERGRAPHICS),
      ui::Prompt(15, 5, "Additional &Phrases to Filter:"),
      ui::Entry(15, 36, "s39", &CON.SPECIALFILTER).Left().Upper(),
      ui::GroupBox(17, 3, 5, 76, "Archive Additions"),
      ui::Check(18, 5, "Add FILE_ID.DI&Z", &CON.ADDDIZ),
      ui::Prompt(18, 30, "File &name to use for FILE_ID.DIZ:"),
      ui::Entry(18, 65, "s12", &CON.DIZTOADD).Left().Upper(),
      ui::Check(19, 5, "Add tagline to new FILE_ID.DIZ", &CON.ADDTAGTODIZ),
      ui::Prompt(20, 5, "Add file to a&rchives:"),
      ui::Entry(20, 36, "s39", &CON.ADDFILE).Left().Upper().Alert(ui::kF5),
      BasePageButton(23, 4),
      PreviousPageButton(23, 19),
      NextPageButton(23, 48),
  };
}

// A listing entry needs at least one description line and takes at most 99; a value outside that
// range stored by an older version is caught too, as the leaving walk completes the field.
void OutputAndArchivesRule(ui::Window& window, int field) {
  const int max_lines = window.FieldNumber(&CON.MAXLINES);
  if (field != max_lines || (CON.MAXLINES >= kFewestLines && CON.MAXLINES <= kMostLines)) return;
  ShowMessageLines("Valid entries for MaxLines", "", "are from 1 TO 99");
  window.Select(max_lines);
}

}  // namespace

void SetupPageOutputAndArchives(rt::Byte update_action, rt::Byte page_count, rt::Byte& page_number,
                                rt::FString<30> action_text) {
  RunSetupPage(update_action, page_count, page_number, action_text,
               {.help_id = "setup",
                .esc = EscGoesTo::kPreviousPage,
                .controls = OutputAndArchivesControls(),
                .lookups = {{&CON.ADDFILE, SelectFile}},
                .rule = OutputAndArchivesRule});
}

}  // namespace kv
