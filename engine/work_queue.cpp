// Finding and walking WorkQueue entries, shared by the passes and the placement step.
#include "engine/work_queue.h"

#include "runtime/errors.h"
#include "shell/globals.h"

namespace kv {

bool FindWorkEntry(std::string_view name) {
  WorkQueue.buffer.EntryName = name;
  if (WorkQueue.GetByKey(rt::ByField(&WorkEntry::EntryName))) return true;
  const FString<14> wanted(name);
  for (size_t pos = 1; pos <= WorkQueue.Count(); ++pos) {
    if (std::memcmp(WorkQueue.At(pos).EntryName.data(), wanted.data(), wanted.size()) == 0) {
      return WorkQueue.Get(pos);
    }
  }
  rt::SetError(rt::err::kEntryNotFound);
  return false;
}

void WalkWorkQueue(const std::function<void()>& handle) {
  size_t position = 1;
  while (position <= WorkQueue.Count()) {
    if (!WorkQueue.Get(position)) return;
    const size_t before = WorkQueue.Count();
    handle();
    if (WorkQueue.Count() == before) ++position;
  }
}

}  // namespace kv
