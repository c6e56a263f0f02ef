// Fixed-length strings: blank-padded STRING(n) and zero-terminated CSTRING(n), stored as raw CP437 bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace rt {

// The text without its trailing blanks.
inline std::string_view Clip(std::string_view text) {
  size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  return text.substr(0, n);
}

// Equality that ignores trailing blanks on both sides, as fixed-length strings compare.
inline bool SameText(std::string_view a, std::string_view b) { return Clip(a) == Clip(b); }

// STRING(N): always exactly N bytes; assignment pads with blanks or cuts.
template <size_t N>
struct FString {
  static_assert(N > 0);
  char bytes[N];

  FString() { Clear(); }
  FString(std::string_view text) { Assign(text); }  // NOLINT: assignment from text is the point
  template <size_t M>
  FString(const FString<M>& other) { Assign(other.view()); }  // NOLINT

  FString& operator=(std::string_view text) { Assign(text); return *this; }
  template <size_t M>
  FString& operator=(const FString<M>& other) { Assign(other.view()); return *this; }
  FString& operator=(const FString& other) = default;
  FString(const FString& other) = default;

  void Assign(std::string_view text) {
    size_t n = std::min(N, text.size());
    if (n > 0) std::memmove(bytes, text.data(), n);  // an empty view may carry no pointer at all
    std::memset(bytes + n, ' ', N - n);
  }
  void Clear() { std::memset(bytes, ' ', N); }

  static constexpr size_t size() { return N; }
  char* data() { return bytes; }
  const char* data() const { return bytes; }
  char& operator[](size_t i) { return bytes[i]; }
  char operator[](size_t i) const { return bytes[i]; }

  std::string_view view() const { return std::string_view(bytes, N); }
  std::string_view clipped() const { return Clip(view()); }
  std::string str() const { return std::string(clipped()); }
  bool blank() const { return clipped().empty(); }

  friend bool operator==(const FString& a, std::string_view b) { return SameText(a.view(), b); }
  template <size_t M>
  friend bool operator==(const FString& a, const FString<M>& b) { return SameText(a.view(), b.view()); }
};

// CSTRING(N): at most N-1 characters followed by a zero byte; the rest is zero.
template <size_t N>
struct CString {
  static_assert(N > 1);
  char bytes[N];

  CString() { Clear(); }
  CString(std::string_view text) { Assign(text); }  // NOLINT
  CString& operator=(std::string_view text) { Assign(text); return *this; }

  void Assign(std::string_view text) {
    size_t n = std::min(N - 1, text.size());
    if (n > 0) std::memmove(bytes, text.data(), n);
    std::memset(bytes + n, 0, N - n);
  }
  void Clear() { std::memset(bytes, 0, N); }

  static constexpr size_t capacity() { return N - 1; }
  const char* c_str() const { return bytes; }
  std::string_view view() const { return std::string_view(bytes, strnlen(bytes, N)); }
  std::string str() const { return std::string(view()); }
  bool empty() const { return bytes[0] == 0; }

  friend bool operator==(const CString& a, std::string_view b) { return a.view() == b; }
};

}  // namespace rt
