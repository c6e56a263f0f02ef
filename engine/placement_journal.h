// The placement journal: what a placement is about to do, on disk, so a killed run is undone at the next start.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

// One placement in progress, written before its entry and cleared after its move. It holds what
// the next run needs to prove that the bytes it would cut or the file it would move are this
// placement's own.
struct PlacementNote {
  std::string listing;      // DOS name of the listing the entry goes to
  uint64_t size_before = 0;  // the listing's size before anything was written to it
  std::string entry;        // the exact bytes appended to the listing from size_before on
  std::string source;       // full DOS name of the file, in the processing directory
  std::string target;       // full DOS name it is moved to; "" when it stays
};

// The journal is a hidden file of the current (processing) directory, so that only the run that
// holds that directory's run lock reads or writes it.
inline constexpr const char* kJournalHostName = ".kvplace";

// How far a note must get before the placement goes on. A killed run leaves the host's cache
// intact, so a cached note is enough to undo it; a note on disk also stays ahead of the entry
// through a crash of the host.
enum class NoteDurability { kCached, kOnDisk };

// The journal of the processing directory, kept open from its first use until the run ends; the
// run that holds the directory's lock owns it, and removes it as it goes.
class PlacementJournal {
 public:
  PlacementJournal() = default;
  ~PlacementJournal() { Close(); }
  PlacementJournal(const PlacementJournal&) = delete;
  PlacementJournal& operator=(const PlacementJournal&) = delete;

  // Writes the note over the one before, in one write that a kill cannot tear; false (error set)
  // when it could not be written.
  bool Write(const PlacementNote& note, NoteDurability durability);
  // Empties the journal: the placement it noted is complete, or was undone.
  void Clear();
  // Removes the journal.
  void Close();

  // Finishes or undoes the placement a killed run left half done, so that this run places the
  // file at most once more: an entry that is the listing's last bytes is cut back while its file
  // is still in the processing directory; a move that got as far as a whole copy at the target is
  // finished; a hidden copy is removed. A note that does not parse, or names a file it cannot
  // prove is its own, changes nothing. Returns one text per action or refusal, for the step line.
  std::string Replay();

 private:
  // Opens the journal of the current directory; false when there is none (and create is false)
  // or when it was refused (refusal_ set).
  bool OpenHere(bool create);
  void Release();

  std::string host_path_;
  int fd_ = -1;
  std::string refusal_;  // why the file there is not taken as a journal
};

// Cuts the noted entry back off its listing when the listing still ends with it (a placement
// whose move failed); false when the bytes there are not the entry.
bool UndoNotedEntry(const PlacementNote& note);

// The points of a placement where a kill must lose nothing; tests stop the run at each of them.
enum class PlacementStep { kJournalWritten, kLineWritten, kEntryWritten, kMoved };
using PlacementStepWatcher = void (*)(PlacementStep);
void WatchPlacementSteps(PlacementStepWatcher watcher);
void ReachPlacementStep(PlacementStep step);

}  // namespace kv
