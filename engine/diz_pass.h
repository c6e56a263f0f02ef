// Pass 2: descriptions from the FILE_ID.DIZ packed inside the incoming archives.
#pragma once

#include <string_view>

namespace kv {

struct RunState;

// The name under which the archivers extract the description and under which it is read back.
inline constexpr const char* kDizName = "FILE_ID.DIZ";

// The pass driver, CheckArchivesForDiz, is declared with the other passes in engine/passes.h.

// Removes the file in every letter case that the host directory holds it; false when one is left.
bool RemoveEveryCase(std::string_view name);

// For the current WorkQueue record: extracts FILE_ID.DIZ from the archive (chosen by EntryExt) and
// appends its lines to DescriptionLineQueue. Afterwards WorkTextFileName holds "FILE_ID.DIZ",
// WorkTextFile is closed, and no FILE_ID.DIZ lies in the current directory.
void ExtractDizFromArchive(RunState& run);

// Appends the lines of the open WorkTextFile, read from its start, to DescriptionLineQueue: short
// lines unchanged while the queue holds at most 3 x CON.MAXLINES lines, longer ones wrapped.
void LoadDizLines();

// Loads the extracted FILE_ID.DIZ of the current directory, when there is one, by LoadDizLines; one
// that was extracted but cannot be read is reported as an unreadable description.
void LoadExtractedDiz(RunState& run);

// Walks WorkQueue showing "Checking for <what> in NAME" for each entry, fills DescriptionLineQueue
// afresh with extract and, when that found lines, shows "Found <what> in NAME" and places the file.
void DescribeFromArchives(RunState& run, std::string_view what, void (*extract)(RunState&));

}  // namespace kv
