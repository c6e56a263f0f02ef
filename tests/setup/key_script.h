// Key scripts for the forms on a virtual screen: typed text, joined parts, and the keys forms share.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "runtime/ui/input.h"
#include "runtime/ui/keys.h"

namespace kvtest {

inline std::vector<int> Typed(std::string_view text) { return {text.begin(), text.end()}; }

inline std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> keys;
  for (const std::vector<int>& part : parts) keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}

inline const int kAltO = rt::ui::AltKey('O');
inline const int kAltC = rt::ui::AltKey('C');
inline const std::vector<int> kOk = {kAltO};
inline const std::vector<int> kTab = {rt::ui::kTab};
inline const std::vector<int> kPlus = {rt::ui::kKeypadPlus};
inline const std::vector<int> kEsc = {rt::ui::kEsc};

// The recall key in each of `fields` fields in a row, starting in the current one.
inline std::vector<int> RecallFields(int fields) {
  std::vector<int> keys;
  for (int field = 0; field < fields; ++field) {
    if (field > 0) keys.push_back(rt::ui::kTab);
    keys.push_back(rt::ui::kKeypadPlus);
  }
  return keys;
}

}  // namespace kvtest
