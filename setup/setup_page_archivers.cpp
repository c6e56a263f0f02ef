// Page 5 of the configuration forms: the archiver command lines and the order of the description passes.
#include <array>
#include <optional>
#include <string>

#include "app/globals.h"
#include "app/messages.h"
#include "app/select_file.h"
#include "runtime/ui/keys.h"
#include "setup/setup_page_loop.h"
#include "setup/setup_pages.h"

namespace kv {
namespace {

namespace ui = rt::ui;

constexpr int kPasses = 4;

std::vector<ui::Control> ArchiversControls() {
  return {
      ui::Prompt(6, 3, "Path and Command Name - PKZIP:"),
      ui::Entry(6, 35, "s40", &CON.PKZIP).Insert().Alert(ui::kF5),
      ui::Prompt(7, 3, "PKUNZIP:"),
      ui::Entry(7, 35, "s40", &CON.PKUNZIP).Insert().Alert(ui::kF5),
      ui::Prompt(8, 3, "ARJ ADD:"),
      ui::Entry(8, 35, "s40", &CON.ARJ_A).Insert().Alert(ui::kF5),
      ui::Prompt(9, 3, "ARJ EXTRACT:"),
      ui::Entry(9, 35, "s40", &CON.ARJ_E).Insert().Alert(ui::kF5),
      ui::Prompt(10, 3, "LHA ADD:"),
      ui::Entry(10, 35, "s40", &CON.LHA_A).Insert().Alert(ui::kF5),
      ui::Prompt(11, 3, "LHA EXTRACT:"),
      ui::Entry(11, 35, "s40", &CON.LHA_E).Insert().Alert(ui::kF5),
      ui::Prompt(15, 3, "Order of Operation:"),
      ui::Entry(15, 23, "s4", &CON.ORDER).Left().Upper(),
      ui::Text(13, 35, "Leave blank for normal operation"),
      ui::Text(14, 35, "or enter the following 4 digits in"),
      ui::Text(15, 35, "any order:  1 - TIC Processing"),
      ui::Text(16, 47, "2 - DIZ File Search"),
      ui::Text(17, 47, "3 - Text File Search"),
      ui::Text(18, 47, "4 - DOC File Search"),
      ui::Text(19, 35, "I.E.:  2134, 3124, or 4321"),
      BasePageButton(23, 4),
      PreviousPageButton(23, 19),
  };
}

// The order as typed, or why it is refused: each pass may come once, and only passes 1 to 4 exist.
// Blanks stand for the passes not named, which follow in their normal order.
struct OrderCheck {
  std::optional<std::string> problem;
  std::string completed;
};

OrderCheck CheckOrder(std::string_view order) {
  std::array<bool, kPasses + 1> used{};
  std::string named;
  for (const char c : order) {
    const int digit = c >= '0' && c <= '9' ? c - '0' : 0;
    if (digit >= 1 && digit <= kPasses) {
      if (used[digit]) return {"Duplicate Process " + std::to_string(digit) + " in Order", {}};
      used[digit] = true;
    }
    if (c == ' ') continue;
    if (digit < 1 || digit > kPasses) return {"Invalid Number " + std::to_string(digit) + " in Order", {}};
    named += c;
  }
  for (int pass = 1; pass <= kPasses; ++pass)
    if (!used[pass]) named += static_cast<char>('0' + pass);
  return {std::nullopt, named};
}

// A blank order is the normal one and stays blank; any other is completed to the four passes, so the
// run never meets a pass twice or misses one.
void ArchiversRule(ui::Window& window, int field) {
  const int order = window.FieldNumber(&CON.ORDER);
  if (field != order || CON.ORDER.clipped().empty()) return;
  const OrderCheck check = CheckOrder(CON.ORDER.view());
  if (check.problem) {
    ShowMessageLines("", *check.problem, "");
    window.Select(order);
    return;
  }
  CON.ORDER = check.completed;
  window.Display();
}

}  // namespace

void SetupPageArchivers(rt::Byte update_action, rt::Byte page_count, rt::Byte& page_number,
                        rt::FString<30> action_text) {
  RunSetupPage(update_action, page_count, page_number, action_text,
               {.help_id = "setup",
                .esc = EscGoesTo::kBasePage,
                .controls = ArchiversControls(),
                .lookups = {{&CON.PKZIP, SelectFile}, {&CON.PKUNZIP, SelectFile}, {&CON.ARJ_A, SelectFile},
                            {&CON.ARJ_E, SelectFile}, {&CON.LHA_A, SelectFile}, {&CON.LHA_E, SelectFile}},
                .rule = ArchiversRule});
}

}  // namespace kv
