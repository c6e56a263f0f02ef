// The description passes 1 to 4 that the processing run's slots call.
#pragma once

namespace kv {

struct RunState;

// Pass 1: .TIC files of the file-distribution network.
void ProcessTicFiles(RunState& run);
// Pass 2: FILE_ID.DIZ inside the archives.
void CheckArchivesForDiz(RunState& run);
// Pass 3: the text listings named by CON.TEXTFILES.
void SearchTextFiles(RunState& run);
// Pass 4: documentation and READ ME files inside the archives.
void CheckArchivesForReadme(RunState& run);

}  // namespace kv
