// The keyword update form: adds, changes or deletes one placement rule of the KEY file.
#pragma once

namespace kv {

// The request is the last key code (Ins adds a series of records, Enter or a double click changes
// the record in KEY, Del deletes it). OK makes the rule's directory when DOS could name it. After
// Cancel, KEY holds the last record this run added, or the file has no current record when it
// added none.
void UpdateKeyword();

}  // namespace kv
