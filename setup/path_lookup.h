// F5 in a path field of a setup form: a picker chooses the value.
#pragma once

#include <span>

#include "runtime/fixed_string.h"
#include "runtime/ui/window.h"

namespace kv {

// A path field behind F5 and the picker that fills it.
struct PathLookup {
  rt::FString<132>* field;
  void (*picker)();
};

// The picker (SelectDirectory or SelectFile) starts from the field's first 64 characters; a
// cancelled pick, however it was cancelled, leaves the field alone, a chosen one replaces it whole.
void LookUpPath(rt::FString<132>& field, void (*picker)());

// F5 in one of a form's path fields: runs the picker of the table's entry for that field of the
// window. False, and nothing is run, when the field has no entry.
bool LookUpPathOf(const rt::ui::Window& window, int field, std::span<const PathLookup> lookups);

}  // namespace kv
