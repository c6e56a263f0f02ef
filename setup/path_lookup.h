// F5 in a path field of a setup form: a picker chooses the value.
#pragma once

#include "runtime/fixed_string.h"

namespace kv {

// The picker (SelectDirectory or SelectFile) starts from the field's first 64 characters; a
// cancelled pick, however it was cancelled, leaves the field alone, a chosen one replaces it whole.
void LookUpPath(rt::FString<132>& field, void (*picker)());

}  // namespace kv
