// Pass 4: descriptions from the documentation and READ ME files packed inside the incoming archives.
#pragma once

namespace kv {

struct RunState;

// The batch file that unpacks the documents and its scratch directory, both in the processing directory.
inline constexpr const char* kTempBatchName = "KVTEMP.BAT";
inline constexpr const char* kScratchDirectoryName = "KVTMP$$$.$$$";

// The pass driver, CheckArchivesForReadme, is declared with the other passes in engine/passes.h.

// For the current WorkQueue record: writes KVTEMP.BAT, has the COMSPEC interpreter unpack the
// archive's documents and copy the preferred one to FILE_ID.DIZ, and appends that file's lines to
// DescriptionLineQueue. The batch file runs only when every one of its lines was written, and
// never when the scratch directory's name is taken by a link; a scratch directory that the run
// made is gone afterwards, with anything an archiver left in it.
// Afterwards OutFileName holds "KVTEMP.BAT", WorkTextFileName "FILE_ID.DIZ", and neither file
// lies in the current directory. A name of no known archive kind is left alone.
void ExtractDocAsDiz(RunState& run);

}  // namespace kv
