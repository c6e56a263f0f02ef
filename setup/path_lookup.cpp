// F5 in a path field of a setup form.
#include "setup/path_lookup.h"

#include <algorithm>

#include "app/globals.h"

namespace kv {

// Passes a path to a picker and back through the global WorkTextFileName, since pickers take no
// arguments; a blank name afterwards leaves the field unchanged.
void LookUpPath(rt::FString<132>& field, void (*picker)()) {
  WorkTextFileName = field.view().substr(0, WorkTextFileName.size());
  picker();
  if (!WorkTextFileName.clipped().empty()) field = WorkTextFileName.view();
}

bool LookUpPathOf(const rt::ui::Window& window, int field, std::span<const PathLookup> lookups) {
  // Matches by the variable bound to the window's field, so table order carries no meaning.
  const auto lookup = std::find_if(lookups.begin(), lookups.end(),
                                   [&](const PathLookup& l) { return window.FieldNumber(l.field) == field; });
  if (lookup == lookups.end()) return false;
  LookUpPath(*lookup->field, lookup->picker);
  return true;
}

}  // namespace kv
