// Page 2 of the configuration forms: TIC options and the text files searched for descriptions.
#include "app/globals.h"
#include "app/select_directory.h"
#include "app/select_file.h"
#include "runtime/ui/input.h"
#include "runtime/ui/keys.h"
#include "setup/setup_page_loop.h"
#include "setup/setup_pages.h"

namespace kv {
namespace {

namespace ui = rt::ui;

std::vector<ui::Control> TicAndTextControls() {
  return {
      ui::GroupBox(6, 3, 11, 76, "TIC Options"),
      ui::Check(7, 5, "Remove TIC file once used", &CON.REMOVETIC),
      ui::Check(8, 5, "Use FILE_ID.DIZ where available", &CON.CHECKDIZINTIC),
      ui::Check(9, 5, "Check TIC area password", &CON.CHECKTICPASSWORD),
      ui::Options(10, 5, 5, 24, "If invalid password:", &CON.PASSWORDFAIL,
                  {{11, 7, "Skip"}, {12, 7, "Delete File"}, {13, 7, "Move File to"}}),
      ui::Entry(13, 30, "s20", &CON.PLACEFAILED).Insert().Alert(ui::kF5),
      ui::GroupBox(17, 3, 5, 76, "Text File Options"),
      ui::Prompt(18, 5, "Text files to search:"),
      ui::Entry(18, 27, "s40", &CON.TEXTFILES).Left().Upper().Alert(ui::kF5),
      ui::Check(19, 5, "Ignore archive extensions", &CON.IGNOREEXT),
      ui::Text(19, 36, "(I.E. FILE.ZIP will match FILE.ARJ)"),
      BasePageButton(23, 4),
      PreviousPageButton(23, 19),
      NextPageButton(23, 48),
  };
}

// The password-failure choice and its move directory matter only while the password is checked, and
// the directory only for "Move File to"; leaving a switched-on field with Tab goes on into what it
// opened.
void TicAndTextRule(ui::Window& window, int field) {
  const int check_password = window.FieldNumber(&CON.CHECKTICPASSWORD);
  const int on_failure = window.FieldNumber(&CON.PASSWORDFAIL);
  const int move_to = window.FieldNumber(&CON.PLACEFAILED);
  if (field == check_password) {
    if (CON.CHECKTICPASSWORD == 0) {
      window.Disable(on_failure);
      window.Disable(move_to);
      return;
    }
    window.Enable(on_failure);
    window.Enable(move_to);
    if (ui::LastKey() == ui::kTab) window.Select(on_failure);
  } else if (field == on_failure) {
    if (CON.PASSWORDFAIL.view().front() != 'M') {
      window.Disable(move_to);
      return;
    }
    window.Enable(move_to);
    if (ui::LastKey() == ui::kTab) window.Select(move_to);
  }
}

}  // namespace

void SetupPageTicAndText(rt::Byte update_action, rt::Byte page_count, rt::Byte& page_number,
                         rt::FString<30> action_text) {
  RunSetupPage(update_action, page_count, page_number, action_text,
               {.help_id = "Setup",
                .esc = EscGoesTo::kPreviousPage,
                .controls = TicAndTextControls(),
                .lookups = {{&CON.PLACEFAILED, SelectDirectory}, {&CON.TEXTFILES, SelectFile}},
                .rule = TicAndTextRule});
}

}  // namespace kv
