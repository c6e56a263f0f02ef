// Making a directory for an entered path, only where DOS could name it.
#include "setup/form_directory.h"

#include <string>

#include "runtime/dos_view.h"
#include "runtime/strings.h"
#include "app/globals.h"

namespace kv {

void MakeDirectoryIfWellFormed(std::string_view path) {
  DosPathBuffer = rt::Clip(path);
  const std::string dos_path = DosPathBuffer.str();
  if (!rt::DosView::WellFormedPath(dos_path)) return;
  rt::Dos().MakeDirectory(dos_path);
}

}  // namespace kv
