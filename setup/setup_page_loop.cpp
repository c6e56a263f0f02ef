// The page loop of the configuration pages: what every page does besides its own fields.
#include "setup/setup_page_loop.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "app/globals.h"
#include "app/messages.h"
#include "runtime/ui/input.h"
#include "runtime/ui/keys.h"
#include "setup/page_heading.h"
#include "setup/update_action.h"

namespace kv {
namespace {

namespace ui = rt::ui;

constexpr const char* kTitle = "Setup - General";
constexpr const char* kBaseCaption = " &Base Page ";
constexpr const char* kPreviousCaption = " &Previous Page (Page Up) ";
constexpr const char* kNextCaption = " &Next Page (Page Down) ";

// The page buttons of one window, 0 for a button the page does not have.
struct PageButtons {
  int base, previous, next;
  bool Has(int field) const { return field != 0 && (field == base || field == previous || field == next); }
};

// The page a button leads to. Previous and Next count from the page itself, so a walk that a field
// check stopped after one button press does not shift where the next press leads.
rt::Byte PageAfter(const PageButtons& buttons, int button, rt::Byte own, rt::Byte page_count) {
  if (button == buttons.previous) return static_cast<rt::Byte>(own - 1);
  if (button == buttons.next) return own + 1 > page_count ? 1 : static_cast<rt::Byte>(own + 1);
  return 1;
}

// Leaving a page is a completion walk of its fields: the page closes once the walk passes the last
// one, unless a field's own check sends the operator back. The walk reads no keys, so the key that
// started it is cleared: it must not be taken again for each walked field.
void CompleteAndLeave(ui::Window& window, int first_field) {
  window.Select(first_field);
  window.CompleteAll();
  ui::SetLastKey(0);
}

}  // namespace

ui::Control BasePageButton(int row, int col) { return ui::Button(row, col, kBaseCaption).Key(ui::kEnter); }
ui::Control PreviousPageButton(int row, int col) { return ui::Button(row, col, kPreviousCaption).Key(ui::kPgUp); }
ui::Control NextPageButton(int row, int col) { return ui::Button(row, col, kNextCaption).Key(ui::kPgDn); }

void RunSetupPage(rt::Byte update_action, rt::Byte page_count, rt::Byte& page_number,
                  const rt::FString<30>& action_text, SetupPageDecl page) {
  CheckOpenFile(ConFile);
  // The heading shows the page as it was called; page_number changes only when the page is left.
  rt::FString<30> shown_action = action_text;
  rt::Byte shown_number = page_number;
  rt::Byte shown_count = page_count;

  ui::WindowDecl decl{.row = 1, .col = 1, .height = 25, .width = 80, .frame = ui::Frame::kNone,
                      .help_id = page.help_id, .alerts = {ui::kCtrlPgUp, ui::kCtrlPgDn},
                      .controls = PageHeading(kTitle, &shown_number, &shown_count, 2, &shown_action)};
  if (page.esc == EscGoesTo::kBasePage) decl.alerts.push_back(ui::kEsc);
  std::move(page.controls.begin(), page.controls.end(), std::back_inserter(decl.controls));
  ui::Window window(std::move(decl));

  const PageButtons buttons{window.FieldNumber(kBaseCaption), window.FieldNumber(kPreviousCaption),
                            window.FieldNumber(kNextCaption)};
  const int esc_button = page.esc == EscGoesTo::kBasePage ? buttons.base : buttons.previous;

  window.Open();
  const int first_field = window.FieldNumber(&shown_number);
  if (update_action == update_action::kVerifyRequiredFields) CompleteAndLeave(window, first_field);
  while (window.Selected() != 0) {
    const int field = window.Accept();
    const int key = ui::LastKey();
    if (key == ui::kEsc) {
      window.Select(esc_button);
      ui::PutKey(ui::kEnter);
    } else if (key == ui::kCtrlPgUp || key == ui::kCtrlPgDn) {
      page_number = key == ui::kCtrlPgUp ? 1 : page_count;
      CompleteAndLeave(window, first_field);
    } else if (buttons.Has(field)) {
      page_number = PageAfter(buttons, field, shown_number, page_count);
      CompleteAndLeave(window, first_field);
    } else if (key == ui::kF5) {
      LookUpPathOf(window, field, page.lookups);
      window.Display();
    } else if (field != 0 && page.rule) {
      page.rule(window, field);
    }
  }
  window.Close();
}

}  // namespace kv
