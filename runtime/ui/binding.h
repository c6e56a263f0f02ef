// A control's bound variable: a fixed-length string of any length or a BYTE, SHORT or LONG number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/binary_fields.h"
#include "runtime/fixed_string.h"

namespace rt::ui {

class Binding {
 public:
  enum class Kind { kNone, kText, kByte, kShort, kLong, kInt32 };

  Binding() = default;
  template <size_t N>
  Binding(FString<N>* text) : kind_(Kind::kText), ptr_(text->data()), size_(N) {}  // NOLINT
  Binding(Byte* value) : kind_(Kind::kByte), ptr_(value), size_(1) {}              // NOLINT
  Binding(Short* value) : kind_(Kind::kShort), ptr_(value), size_(2) {}            // NOLINT
  Binding(Long* value) : kind_(Kind::kLong), ptr_(value), size_(4) {}              // NOLINT
  Binding(int32_t* value) : kind_(Kind::kInt32), ptr_(value), size_(4) {}          // NOLINT

  Kind kind() const { return kind_; }
  bool bound() const { return kind_ != Kind::kNone; }
  bool text() const { return kind_ == Kind::kText; }
  size_t text_size() const { return kind_ == Kind::kText ? size_ : 0; }

  // The string's bytes (all N of them), or the number in decimal.
  std::string Text() const;
  // Stores a text: a string is padded or cut to its length; a number takes the digits' value.
  void SetText(std::string_view value) const;
  int64_t Number() const;
  void SetNumber(int64_t value) const;  // cut to the variable's range
  // Blank string or zero number.
  bool Empty() const;

  // The same variable.
  bool operator==(const Binding&) const = default;

 private:
  Kind kind_ = Kind::kNone;
  void* ptr_ = nullptr;
  size_t size_ = 0;
};

}  // namespace rt::ui
