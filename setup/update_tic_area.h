// The TIC-area update form: adds, changes or deletes one area of the TIC file.
#pragma once

namespace kv {

// The request is the last key code (Ins adds a series of areas, Enter or a double click changes
// the record in TIC, Del deletes it). With the Long Line listing format a blank listing defaults
// to the path's FILES.BBS; OK makes the area's directory when DOS could name it. After Cancel, TIC
// holds the last area this run added, or the file has no current record when it added none.
void UpdateTicArea();

}  // namespace kv
