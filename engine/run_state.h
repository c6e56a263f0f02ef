// What one processing run keeps from its start to its end: made by RunProcessing, lent to the passes.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "engine/listing_entry.h"
#include "engine/placement_journal.h"
#include "runtime/directory_lock.h"
#include "app/records.h"

namespace rt::ui {
class Window;
}

namespace kv {

// A run starts from nothing that an earlier run learnt: no listing refused, no file failed.
struct RunState {
  // Bound to the processing window's fields.
  FString<50> ProcessingStatusText;
  Long FilesToProcessCount;
  std::string saved_directory;
  // The processing window, repainted as placed files leave the queue; none for a pass run alone.
  rt::ui::Window* window = nullptr;
  // The layout that CON.FORMAT gave as the run started.
  ListingLayout layout = ListingLayout::kPcBoard;
  // Queue names of the files whose placement failed: each stays where it is, for the next run.
  std::set<std::string> failed_placements;
  // Listings that failed to open or to take an entry, one spelling each: reported once, then skipped.
  std::set<std::string> unwritable_listings;
  // A file that should hold descriptions could not be read: no file is marked not found or deleted.
  bool source_unread = false;
  // The processing directory held against other stations' runs.
  std::unique_ptr<rt::DirectoryLock> lock;
  // Declared after the lock, so that the journal is removed while the directory is still held.
  PlacementJournal journal;
};

}  // namespace kv
