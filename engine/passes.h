// The description passes 1 to 4 that the processing run's slots call.
#pragma once

namespace kv {

// Pass 1: .TIC files of the file-distribution network.
void ProcessTicFiles();
// Pass 2: FILE_ID.DIZ inside the archives.
void CheckArchivesForDiz();
// Pass 3: the text listings named by CON.TEXTFILES.
void SearchTextFiles();
// Pass 4: documentation and READ ME files inside the archives.
void CheckArchivesForReadme();

}  // namespace kv
