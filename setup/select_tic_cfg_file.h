// Setup > Import from TIC.CFG: a file picker for TIC processors' configuration files, importing each one chosen.
#pragma once

namespace kv {

// Each Ok imports the chosen file's areas and leaves the dialog open for the next file; Cancel
// ends it in the drive and directory it was opened in.
void SelectTicCfgFile();

}  // namespace kv
