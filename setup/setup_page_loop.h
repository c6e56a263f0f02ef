// The loop the configuration pages share: heading copies, page buttons, navigation, F5 lookups, verify walk.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/binary_fields.h"
#include "runtime/fixed_string.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/window.h"
#include "setup/path_lookup.h"

namespace kv {

// The page buttons, the same captions on every page; each page places the ones it has.
rt::ui::Control BasePageButton(int row, int col);
rt::ui::Control PreviousPageButton(int row, int col);
rt::ui::Control NextPageButton(int row, int col);

// Where Esc leads: pages 2 and 3 step back one page, pages 4 and 5 go to the controller's page 1.
enum class EscGoesTo { kPreviousPage, kBasePage };

// The page's own reaction to a completed field (neither a page button nor an F5 lookup).
using FieldRule = std::function<void(rt::ui::Window& window, int field)>;

struct SetupPageDecl {
  std::string help_id;
  EscGoesTo esc = EscGoesTo::kPreviousPage;
  std::vector<rt::ui::Control> controls;  // the page's fields after the heading, its buttons last
  std::vector<PathLookup> lookups;
  FieldRule rule;  // may be empty: the page has no field rules
};

// Opens the page over the caller's screen, runs it until a navigation's completion walk has passed
// its last field (at once in verify mode unless a field rule stops the walk), closes it, and leaves
// in page_number the page to show next.
void RunSetupPage(rt::Byte update_action, rt::Byte page_count, rt::Byte& page_number,
                  const rt::FString<30>& action_text, SetupPageDecl page);

}  // namespace kv
