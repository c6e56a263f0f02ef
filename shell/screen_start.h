// Chooses where the windows go: the controlling terminal, or off-screen for an unattended run.
#pragma once

namespace kv {

// True when an operator's terminal is there: standard input is a terminal, the controlling
// terminal can be opened and TERM names a usable terminal type.
bool TerminalAvailable();
// Starts the terminal session when there is a terminal, else the unattended one for a batch run.
// False when there is no terminal and no batch run was asked for.
bool StartScreen(bool batch);

}  // namespace kv
