// Renaming the current file to a name made only of ISO 9660 characters.
#include "engine/iso_rename.h"

#include "engine/progress.h"
#include "engine/work_queue.h"
#include "runtime/fixed_string.h"
#include "app/globals.h"

namespace kv {
namespace {

bool IsIsoChar(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '.'; }

}  // namespace

std::string IsoName(std::string_view name) {
  std::string iso(rt::Clip(name.substr(0, 12)));
  for (char& c : iso) {
    if (!IsIsoChar(c)) c = '_';
  }
  return iso;
}

bool RenameToIso() {
  const std::string old_name(WorkQueue.buffer.EntryName.clipped());
  const std::string new_name = IsoName(old_name);
  if (new_name == old_name) return false;
  DebugNote("Renaming " + old_name + " to " + new_name);
  WorkTextFile.Close();
  if (!rt::TextFile::Rename(old_name, new_name)) return false;
  // The queue entry follows the file, so a placement that stops early leaves it naming the file
  // as it now is.
  const WorkEntry renamed = WorkQueue.buffer;
  if (FindWorkEntry(old_name)) RenameCurrentWorkEntry(new_name);
  WorkQueue.buffer = renamed;
  WorkQueue.buffer.EntryName = new_name;
  return true;
}

}  // namespace kv
