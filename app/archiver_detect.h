// Fills the six archiver working commands from the configuration and a search of the PATH.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "runtime/fixed_string.h"

namespace kv {

// Copies the archiver commands of CON into the working commands (cut to 64), fills blank ones
// from PKZIP.EXE, PKUNZIP.EXE, ARJ.EXE and LHA.EXE found on the PATH setting (ARJ and LHA
// falling back to "ARJ E " / "LHA E "), and copies the working commands back into CON.
// A host-form PATH's directories that no drive holds are searched too; what they hold is stored
// by its host path.
void DetectArchiversOnPath();

// The programs that the working commands name and that cannot be found, each once, in the order
// of the commands: "PKZIP.EXE" and "PKUNZIP.EXE" for blank ZIP commands, else the command's first word.
std::vector<std::string> MissingArchivers();

// Keeps the six working commands while a run works with commands of its own, and puts them back
// when it goes out of scope, so that a later run uses those of the stored configuration again.
class KeptWorkingCommands {
 public:
  KeptWorkingCommands();
  ~KeptWorkingCommands();
  KeptWorkingCommands(const KeptWorkingCommands&) = delete;
  KeptWorkingCommands& operator=(const KeptWorkingCommands&) = delete;

 private:
  std::array<rt::FString<64>, 6> kept_;
};

}  // namespace kv
