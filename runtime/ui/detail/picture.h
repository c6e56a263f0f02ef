// Entry-field pictures: "sN" text, "n_N" fixed digits with leading blanks, "nN" grouped numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/ui/binding.h"

namespace rt::ui::detail {

struct Picture {
  bool number = false;
  int width = 0;       // columns shown
  int digits = 0;      // numbers: most digits that can be typed
  bool grouped = false;
  int edit_length = 0; // length of the edit buffer: the variable's length, or digits
};

// Parses a picture for a variable; an empty or unknown picture shows the variable in its own width.
Picture ParsePicture(std::string_view picture, const Binding& var);
// A number as shown: right-aligned in the width, grouped by commas when the picture says so,
// all '#' when it does not fit.
std::string FormatNumber(int64_t value, const Picture& picture);

}  // namespace rt::ui::detail
