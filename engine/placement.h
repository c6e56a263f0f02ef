// The placement step: finish a file's description, list it, move it and take it off WorkQueue.
#pragma once

#include <string_view>

#include "engine/listing_entry.h"

namespace kv {

// Places the current WorkQueue record's file with the lines of DescriptionLineQueue: filters, image
// information, tag line, line limit, archive additions, ISO rename, destination, listing entry,
// move, and the removal of its WorkQueue entry. A placement that cannot write its listing entry
// leaves the entry in WorkQueue and the file where it is. From before the entry until after the
// move the placement journal notes it, so that a killed run is undone by the next.
void AddFileWithDescription();

// The layout of every entry that the placements write until the next call; a run sets it once,
// from CON.FORMAT as the run starts. PCBoard until then.
void UseListingLayout(ListingLayout layout);

// Files whose placement failed in this run: they are kept on disk by DeleteUndescribedFiles.
void ForgetFailedPlacements();
bool PlacementFailed(std::string_view name);
bool AnyPlacementFailed();

}  // namespace kv
