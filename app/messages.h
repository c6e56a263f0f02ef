// The message box over MessageLines, the file-error report and the open-or-create of data files.
#pragma once

#include <string_view>

#include "runtime/binary_fields.h"
#include "runtime/data_file.h"

namespace kv {

// Opens a keyed data file shared, creating a missing one and rebuilding damaged keys;
// ends the program when the file cannot be opened.
void CheckOpenFile(rt::DataFile& file);
// Reads record 1 of an open data file; false when the file holds no record at all. A record 1 that
// cannot be read is reported and ends the program with the error's code.
bool ReadFirstRecord(rt::DataFile& file);
// Shows the pending runtime error in the stop box; 1 when an error was shown, 0 when none was pending.
rt::Byte ShowFileError(std::string_view cause);
// Shows MessageLines centred in the message box, waits for OK, and blanks them.
void ShowMessage();
// Sets the three MessageLines and shows them.
void ShowMessageLines(std::string_view line1, std::string_view line2, std::string_view line3);

}  // namespace kv
