// F5 in a path field of a setup form.
#include "setup/path_lookup.h"

#include "runtime/strings.h"
#include "app/globals.h"

namespace kv {

void LookUpPath(rt::FString<132>& field, void (*picker)()) {
  WorkTextFileName = field.view();
  picker();
  if (!rt::TrimBlanks(WorkTextFileName.view()).empty()) field = WorkTextFileName.view();
}

}  // namespace kv
