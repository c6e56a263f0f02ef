// The rows every configuration page shares: its title between full blocks, "Page n of m", the action line.
#pragma once

#include <string_view>
#include <vector>

#include "runtime/binary_fields.h"
#include "runtime/fixed_string.h"
#include "runtime/ui/controls.h"

namespace kv {

// Rows 1, 3 and 4 of a 25-by-80 page: fields 1 (page number), 2 (page count, count_digits wide) and
// 3 (the action line), display only; the title row is drawn, not a field.
std::vector<rt::ui::Control> PageHeading(std::string_view title, rt::Byte* page_number, rt::Byte* page_count,
                                         int count_digits, rt::FString<30>* action_text);

}  // namespace kv
