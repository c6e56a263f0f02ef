// Finding, sorting, renaming and walking WorkQueue entries, shared by the passes and the placement step.
#pragma once

#include <functional>
#include <string_view>

namespace kv {

// Sorts WorkQueue by EntryName, the order every lookup by name relies on.
void SortWorkQueueByName();

// Makes the entry named name current: a binary search by EntryName, and a scan only while a
// rename has left an entry out of name order. False (error 30) when no entry has that name.
bool FindWorkEntry(std::string_view name);

// Deletes the entry named name; false when there is none or it could not be deleted.
bool DropWorkEntry(std::string_view name);

// Gives the current entry a new name in place, so the walkers keep their position and skip nothing.
void RenameCurrentWorkEntry(std::string_view new_name);

// Walks WorkQueue by position: makes entry n current and calls handle; advances n only when the
// number of entries did not change, since a completed placement deletes the current entry.
void WalkWorkQueue(const std::function<void()>& handle);

}  // namespace kv
