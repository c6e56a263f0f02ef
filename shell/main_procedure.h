// The program's main code and main procedure: screen, debug level, data files, first start, batch or menu.
#pragma once

namespace kv {

// Called once the settings, the DOS view, the globals and the screen session are set up.
void ProgramMain();
void MainProcedure();

}  // namespace kv
