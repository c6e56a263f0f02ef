// The page controller of the configuration forms: which page is in front, which pages were shown, the walk of unseen pages.
#pragma once

#include <array>

#include "runtime/binary_fields.h"
#include "runtime/fixed_string.h"
#include "setup/setup_pages.h"

namespace kv {

// The page procedure of page n (2 to 5); SetupPageProcedure unless a test stands in for the pages.
using SetupPageLookup = SetupPage (*)(int page);

// Keeps page 1's form apart from the pages behind it, so that a form that never writes (the custom
// run, with 4 pages) shows the same pages in the same way.
class SetupPageController {
 public:
  explicit SetupPageController(rt::Byte page_count, SetupPageLookup pages = SetupPageProcedure);

  // The archiver page, the last there is whatever the count says.
  static constexpr int kLastPage = 5;

  // A page chosen from page 1 (Alt+2 to Alt+5 give 2 to 5): Next Page then opens it.
  void ChoosePage(int page);
  // Next Page on page 1: runs the pages one after the other, as each page says, until one goes
  // back to page 1.
  void ShowPages(rt::Byte update_action, const rt::FString<30>& action_text);
  // OK on page 1: every page not shown yet completes its fields in the verify mode, which the
  // action line says; the action is set back afterwards, the action line is not.
  void CompleteUnseenPages(rt::Byte& update_action, rt::FString<30>& action_text);

  bool Shown(int page) const { return page >= 1 && page <= kLastPage && pages_shown_[page - 1] != 0; }

  rt::Byte page_number = 1;
  rt::Byte page_count;

 private:
  void RunPage(rt::Byte update_action, const rt::FString<30>& action_text);

  SetupPageLookup pages_;
  rt::Byte chosen_page_ = 0;  // a page chosen directly, opened by the next Next Page
  std::array<rt::Byte, kLastPage> pages_shown_{};
};

}  // namespace kv
