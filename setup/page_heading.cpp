// The shared heading of the configuration pages.
#include "setup/page_heading.h"

#include <string>

namespace kv {
namespace {

namespace ui = rt::ui;

constexpr char kFullBlock = '\xDB';  // code page 437

}  // namespace

std::vector<ui::Control> PageHeading(std::string_view title, rt::Byte* page_number, rt::Byte* page_count,
                                     int count_digits, rt::FString<30>* action_text) {
  // The title stands centred in row 1 between two runs of full blocks.
  const std::string caption = " " + std::string(title) + " ";
  const size_t left = (80 - caption.size()) / 2;
  const std::string row1 = std::string(left, kFullBlock) + caption + std::string(80 - left - caption.size(), kFullBlock);
  return {
      ui::Text(1, 1, row1),
      ui::Prompt(3, 34, "Page"),
      ui::Entry(3, 39, "n1", page_number).DisplayOnly(),
      ui::Prompt(3, 41, "of"),
      ui::Entry(3, 44, count_digits == 1 ? "n1" : "n2", page_count).DisplayOnly(),
      ui::Entry(4, 26, "s30", action_text).DisplayOnly(),
  };
}

}  // namespace kv
