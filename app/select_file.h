// The file picker behind F5 of a file field: lists the files matching a mask, returns the file chosen.
#pragma once

namespace kv {

// Leaves the current directory followed by the chosen file name in WorkTextFileName, or blank
// after Cancel; the current drive and directory are those at opening again.
void SelectFile();

}  // namespace kv
