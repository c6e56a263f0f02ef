// Parsing entry pictures and formatting numbers for them.
#include "runtime/ui/detail/picture.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "runtime/strings.h"

namespace rt::ui::detail {
namespace {

// Counts one separator before each full group of three after the leading digits: 6 digits take 7
// columns, 7 digits take 9.
int GroupedLength(int digits) { return digits + (digits - 1) / 3; }

}  // namespace

Picture ParsePicture(std::string_view picture, const Binding& var) {
  Picture p;
  std::string_view rest = picture;
  if (!rest.empty() && rest.front() == '@') rest.remove_prefix(1);
  char kind = rest.empty() ? 0 : static_cast<char>(std::tolower(static_cast<unsigned char>(rest.front())));
  if (!rest.empty()) rest.remove_prefix(1);
  bool blank_fill = !rest.empty() && rest.front() == '_';
  if (blank_fill) rest.remove_prefix(1);
  // n stays 0 when no number follows, and the branches below then fall back to the variable's size
  // or to 10.
  int n = 0;
  std::from_chars(rest.data(), rest.data() + rest.size(), n);
  if (kind == 'n' || (kind == 0 && !var.text())) {
    p.number = true;
    if (n <= 0) n = var.text() ? static_cast<int>(var.text_size()) : 10;
    p.width = n;
    p.grouped = !blank_fill && n > 3;
    p.digits = n;
    // The width includes the separators, so digits shrink until the grouped form fits: a width of
    // 9 leaves 7 digits, because 8 would need 10 columns.
    if (p.grouped)
      while (p.digits > 1 && GroupedLength(p.digits) > n) --p.digits;
    p.edit_length = p.digits;
    return p;
  }
  int size = static_cast<int>(var.text_size());
  p.width = n > 0 ? n : size;
  // The variable's size wins over the picture's width, so a 30-character variable in a 10-column
  // field still edits 30.
  p.edit_length = size > 0 ? size : p.width;
  return p;
}

std::string FormatNumber(int64_t value, const Picture& picture) {
  auto width = static_cast<size_t>(std::max(1, picture.width));
  std::string text = rt::FormatNumber(value, width, picture.grouped);
  if (text.size() > width) return std::string(width, '#');
  return text;
}

}  // namespace rt::ui::detail
