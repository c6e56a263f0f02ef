// Fills the six archiver working commands from the configuration and a search of the PATH.
#pragma once

namespace kv {

// Copies the archiver commands of CON into the working commands (cut to 64), fills blank ones
// from PKZIP.EXE, PKUNZIP.EXE, ARJ.EXE and LHA.EXE found on the PATH setting (ARJ and LHA
// falling back to "ARJ E " / "LHA E "), and copies the working commands back into CON.
void DetectArchiversOnPath();

}  // namespace kv
