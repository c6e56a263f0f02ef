// Process > Custom: the configuration pages over CON for one processing run, which never stores them.
#pragma once

#include "engine/processing_run.h"
#include "setup/setup_page_controller.h"

namespace kv {

// The processing run that OK starts; RunProcessing unless a test stands in for it.
using CustomRun = RunOutcome (*)();

// Shows record 1 of CON on Setup - General's pages (four of them counted) and runs the processing
// with what the pages hold on OK, archiver commands included. Nothing is stored; on every way out
// CON and the archiver working commands are those of the stored configuration again.
void ProcessCustom(SetupPageLookup pages = SetupPageProcedure, CustomRun run = RunProcessing);

}  // namespace kv
