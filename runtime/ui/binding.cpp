// Reading and writing a control's bound variable.
#include "runtime/ui/binding.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace rt::ui {

// Reads and writes a variable that the Binding points at but does not own, with kind_ deciding
// which type the untyped pointer is cast to. For numbers, Text and Empty go through Number, and
// SetText goes through SetNumber, so the range limits sit in one place. An unbound Binding reads
// as an empty string or 0 and ignores writes.
std::string Binding::Text() const {
  if (kind_ == Kind::kNone) return {};
  if (kind_ == Kind::kText) return std::string(static_cast<const char*>(ptr_), size_);
  return std::to_string(Number());
}

void Binding::SetText(std::string_view value) const {
  if (kind_ == Kind::kNone) return;
  if (kind_ == Kind::kText) {
    size_t n = std::min(size_, value.size());
    // memmove, unlike memcpy, allows value to be a view of the variable's own bytes.
    std::memmove(ptr_, value.data(), n);
    std::memset(static_cast<char*>(ptr_) + n, ' ', size_ - n);
    return;
  }
  int64_t v = 0;
  bool negative = false;
  for (char c : value) {
    if (c == '-') negative = true;
    // Other characters are skipped, so "1,234" gives 1234. Capping after each digit keeps v * 10
    // within int64_t however long the text is.
    if (c >= '0' && c <= '9') v = std::min<int64_t>(v * 10 + (c - '0'), std::numeric_limits<int32_t>::max());
  }
  SetNumber(negative ? -v : v);
}

int64_t Binding::Number() const {
  switch (kind_) {
    case Kind::kByte: return *static_cast<const Byte*>(ptr_);
    case Kind::kShort: return static_cast<const Short*>(ptr_)->get();
    case Kind::kLong: return static_cast<const Long*>(ptr_)->get();
    case Kind::kInt32: return *static_cast<const int32_t*>(ptr_);
    default: return 0;
  }
}

void Binding::SetNumber(int64_t value) const {
  // Clamping comes before the narrowing casts, so 300 stored in a Byte becomes 255 instead of
  // wrapping.
  auto clamp = [value](int64_t lo, int64_t hi) { return std::clamp(value, lo, hi); };
  switch (kind_) {
    case Kind::kByte: *static_cast<Byte*>(ptr_) = static_cast<Byte>(clamp(0, 255)); break;
    case Kind::kShort: static_cast<Short*>(ptr_)->set(static_cast<int16_t>(clamp(-32768, 32767))); break;
    case Kind::kLong:
      static_cast<Long*>(ptr_)->set(static_cast<int32_t>(clamp(std::numeric_limits<int32_t>::min(),
                                                               std::numeric_limits<int32_t>::max())));
      break;
    case Kind::kInt32:
      *static_cast<int32_t*>(ptr_) = static_cast<int32_t>(clamp(std::numeric_limits<int32_t>::min(),
                                                                std::numeric_limits<int32_t>::max()));
      break;
    default: break;
  }
}

bool Binding::Empty() const {
  if (kind_ == Kind::kText) {
    auto* p = static_cast<const char*>(ptr_);
    return std::all_of(p, p + size_, [](char c) { return c == ' '; });
  }
  // An unbound Binding counts as empty too, since Number gives 0 for it.
  return Number() == 0;
}

}  // namespace rt::ui
