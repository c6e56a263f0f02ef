// The placement step: finish a file's description, list it, move it and take it off WorkQueue.
#pragma once

namespace kv {

struct RunState;

// Places the current WorkQueue record's file with the lines of DescriptionLineQueue: filters, image
// information, tag line, line limit, archive additions, ISO rename, destination, listing entry,
// move, and the removal of its WorkQueue entry, in the run's listing layout. A placement that
// cannot list or move the file leaves it where it is, takes its entry off WorkQueue as well and
// notes it in the run. From before the entry until after the move the run's journal notes it, so
// that a killed run is undone by the next.
void AddFileWithDescription(RunState& run);

}  // namespace kv
