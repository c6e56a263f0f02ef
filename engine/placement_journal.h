// The placement journal: what a placement is about to do, on disk, so a killed run is undone at the next start.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kv {

// One placement in progress. Written before the entry, updated once the entry is written when a
// move follows, cleared after the move.
struct PlacementNote {
  std::string listing;                // DOS name of the listing the entry goes to
  uint64_t size_before = 0;           // the listing's size before anything was written to it
  std::optional<uint64_t> size_after;  // its size with the entry, once the entry is written
  std::string source;                 // full DOS name of the file where it is now
  std::string target;                 // full DOS name it is moved to; "" when it stays
};

// The journal's DOS name: KV_Place.JNL beside the configuration file.
std::string JournalName();

// How far a note must get before the placement goes on. A killed run leaves the host's cache
// intact, so a cached note is enough to undo it; a note on disk also stays ahead of the entry
// through a crash of the host.
enum class NoteDurability { kCached, kOnDisk };

// Writes the note; false (error set) when it could not be written.
bool WriteJournal(const PlacementNote& note, NoteDurability durability);
void ClearJournal();

// Undoes the placement a killed run left half done, so that this run places the file again:
// the listing is cut back to its size before the entry while the file still lies where it was.
// An entry that other lines followed in the meantime stays, and the file is moved instead.
// Returns a text for the step line when there was something to finish, else "".
std::string ReplayJournal();

// The points of a placement where a kill must lose nothing; tests stop the run at each of them.
enum class PlacementStep { kJournalWritten, kLineWritten, kEntryWritten, kMoved };
using PlacementStepWatcher = void (*)(PlacementStep);
void WatchPlacementSteps(PlacementStepWatcher watcher);
void ReachPlacementStep(PlacementStep step);

}  // namespace kv
