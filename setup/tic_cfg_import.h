// The import of TIC areas from a TIC processor's TIC.CFG: area lines with their password lines.
#pragma once

namespace kv {

// Reads the file named by WorkTextFileName and adds one TIC-area record per area line, showing its
// progress; an area whose tag the table holds already stays as it is. Expects TicFile open.
void ImportTicCfg();

}  // namespace kv
