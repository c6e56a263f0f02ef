// Finding and walking WorkQueue entries, shared by the passes and the placement step.
#pragma once

#include <functional>
#include <string_view>

namespace kv {

// Makes the entry named name current: a binary search by EntryName, then a scan, since an ISO
// rename may leave one entry out of name order. False (error 30) when no entry has that name.
bool FindWorkEntry(std::string_view name);

// Walks WorkQueue by position: makes entry n current and calls handle; advances n only when the
// number of entries did not change, since a completed placement deletes the current entry.
void WalkWorkQueue(const std::function<void()>& handle);

}  // namespace kv
