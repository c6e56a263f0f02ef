// The page loop, the direct choice of a page and the completion of unseen pages.
#include "setup/setup_page_controller.h"

#include "runtime/ui/input.h"
#include "runtime/ui/keys.h"
#include "setup/update_action.h"

namespace kv {

SetupPageController::SetupPageController(rt::Byte count, SetupPageLookup pages) : page_count(count), pages_(pages) {}

void SetupPageController::ChoosePage(int page) {
  if (page < 2 || page > kLastPage) return;
  page_number = static_cast<rt::Byte>(page - 1);
  chosen_page_ = static_cast<rt::Byte>(page);
  // Alt+N is the hot key of page 1's Next Page button, which then opens the page.
  rt::ui::PutKey(rt::ui::kAltN);
}

void SetupPageController::RunPage(rt::Byte update_action, const rt::FString<30>& action_text) {
  const SetupPage page = pages_(page_number);
  if (page == nullptr) {
    if (update_action != update_action::kVerifyRequiredFields) page_number = 1;
    return;
  }
  page(update_action, page_count, page_number, action_text);
  // A page may only name a page of this form.
  if (page_number < 1 || page_number > kLastPage) page_number = 1;
}

void SetupPageController::ShowPages(rt::Byte update_action, const rt::FString<30>& action_text) {
  // A page chosen directly opens even past the count: with four pages counted, page 5 is reached only so.
  if (chosen_page_ != 0) {
    page_number = chosen_page_;
  } else {
    page_number = page_number >= page_count ? 1 : static_cast<rt::Byte>(page_number + 1);
  }
  chosen_page_ = 0;
  while (page_number != 1) {
    pages_shown_[page_number - 1] = 1;
    RunPage(update_action, action_text);
  }
}

void SetupPageController::CompleteUnseenPages(rt::Byte& update_action, rt::FString<30>& action_text) {
  const rt::Byte saved_action = update_action;
  update_action = update_action::kVerifyRequiredFields;
  action_text = "Verify Required Field(s)";
  // A page whose completion stopped is left with a page button: the walk goes on after the page chosen.
  for (page_number = 2; page_number <= page_count; ++page_number) {
    if (!Shown(page_number)) RunPage(update_action, action_text);
  }
  update_action = saved_action;
  page_number = 1;
}

}  // namespace kv
