// The processing run: load the processing directory, drop listed files, run the five pass slots.
#pragma once

#include "runtime/fixed_string.h"

namespace kv {

// How a run ended, for the exit code of an unattended one.
enum class RunOutcome {
  kDone,
  kFilesNotListed,         // some file's entry could not be written, or its listing not opened
  kDirectoryNotProcessed,  // the processing directory could not be entered or is too long to load
  kDirectoryHeld,          // another station's run holds the directory, or it could not be locked
};

// One run over CON.PROCESSDIR with the configuration record as it is in the CON buffer now.
RunOutcome RunProcessing();

// The pass (1 to 5) that slot 1 to 5 runs under an order setting; 0 when the slot runs nothing.
int PassOfSlot(int slot, const rt::FString<4>& order);

}  // namespace kv
