// Finding, sorting, renaming and walking WorkQueue entries, shared by the passes and the placement step.
#include "engine/work_queue.h"

#include <cstring>

#include "runtime/errors.h"
#include "app/globals.h"

namespace kv {
namespace {

const auto kByEntryName = rt::ByField(&WorkEntry::EntryName);

// True while a rename has put an entry out of name order, so a binary search may miss entries.
bool g_out_of_order = false;

bool InOrder(size_t before, size_t after) {
  return kByEntryName(WorkQueue.At(before), WorkQueue.At(after)) <= 0;
}

}  // namespace

void SortWorkQueueByName() {
  WorkQueue.Sort(kByEntryName);
  g_out_of_order = false;
}

bool FindWorkEntry(std::string_view name) {
  WorkQueue.buffer.EntryName = name;
  if (WorkQueue.GetByKey(kByEntryName)) return true;
  if (g_out_of_order) {
    const FString<14> wanted(name);
    for (size_t pos = 1; pos <= WorkQueue.Count(); ++pos) {
      if (std::memcmp(WorkQueue.At(pos).EntryName.data(), wanted.data(), wanted.size()) == 0) {
        return WorkQueue.Get(pos);
      }
    }
  }
  rt::SetError(rt::err::kEntryNotFound);
  return false;
}

bool DropWorkEntry(std::string_view name) { return FindWorkEntry(name) && WorkQueue.Delete(); }

void RenameCurrentWorkEntry(std::string_view new_name) {
  WorkQueue.buffer.EntryName = new_name;
  if (!WorkQueue.Put()) return;
  const size_t pos = WorkQueue.Pointer();
  if ((pos > 1 && !InOrder(pos - 1, pos)) || (pos < WorkQueue.Count() && !InOrder(pos, pos + 1))) {
    g_out_of_order = true;
  }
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
