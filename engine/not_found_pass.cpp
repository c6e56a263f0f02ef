// Pass 5: GIF information, the not-found marker, or deletion for files still without a description.
#include "engine/not_found_pass.h"

#include "engine/description_lines.h"
#include "engine/gif_info.h"
#include "engine/placement.h"
#include "engine/progress.h"
#include "engine/work_queue.h"
#include "app/globals.h"

namespace kv {

void AddGifInfoToUndescribed(RunState& run) {
  WalkWorkQueue([&run] {
    // ReadGifImageInfo appends, so lines left from the file before would otherwise be listed under
    // this one.
    DescriptionLineQueue.Free();
    if (WorkQueue.buffer.EntryExt != "GIF") return;
    ShowStepLine("Adding Image Information for " + WorkQueue.buffer.EntryName.str());
    ReadGifImageInfo();
    // A GIF whose header could not be read has no lines and stays queued for the marker or the
    // deletion.
    if (DescriptionLineQueue.Count() > 0) AddFileWithDescription(run);
  });
}

void MarkNoDescription(RunState& run) {
  WalkWorkQueue([&run] {
    ShowStepLine("No description for " + WorkQueue.buffer.EntryName.str());
    DescriptionLineQueue.Free();
    WrapDescriptionLines(NotFoundMarker);
    AddFileWithDescription(run);
  });
}

void DeleteUndescribedFiles() {
  while (WorkQueue.Count() > 0) {
    // Deleting record 1 brings the next one to the front. A failed Get or Delete must end the
    // loop, since the count would never reach zero.
    if (!WorkQueue.Get(1)) return;
    WorkTextFile.Close();
    rt::TextFile::Remove(WorkQueue.buffer.EntryName.clipped());
    if (!WorkQueue.Delete()) return;
  }
}

}  // namespace kv
