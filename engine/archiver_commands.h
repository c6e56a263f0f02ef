// Archiver commands: the extract and add command lines of each archive kind and the runs that carry them out.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "runtime/fixed_string.h"

namespace kv {

enum class ArchiveKind { kZip, kArj, kLha };
inline constexpr std::array<ArchiveKind, 3> kArchiveKinds = {ArchiveKind::kZip, ArchiveKind::kArj, ArchiveKind::kLha};

// Exact, case-sensitive searches of the name: ZIP ".ZIP"; ARJ ".ARJ" or ".SDN"; LHA ".LHA" or ".LZH".
bool ExtractsFrom(ArchiveKind kind, std::string_view name);
// The add steps know only ".ZIP", ".ARJ" and ".LHA".
bool AddsTo(ArchiveKind kind, std::string_view name);

// The working commands of a kind (copies of the configured archiver command lines).
const rt::FString<64>& ExtractCommandOf(ArchiveKind kind);
const rt::FString<64>& AddCommandOf(ArchiveKind kind);

// "PKUNZIP -- -+ -O -3 TOOLS.ZIP FILE_ID.DIZ", "ARJ E -y TOOLS.ARJ FILE_ID.DIZ", "LHA E TOOLS.LHA FILE_ID.DIZ":
// the working command, the archive and the file each without trailing blanks.
std::string ExtractCommandLine(ArchiveKind kind, std::string_view archive, std::string_view file);
// "PKZIP -- -+ -3 TOOLS.ZIP FILE_ID.DIZ", "ARJ A TOOLS.ARJ FILE_ID.DIZ", "LHA A TOOLS.LHA FILE_ID.DIZ".
std::string AddCommandLine(ArchiveKind kind, std::string_view archive, std::string_view file);

// The run policy of extractions: a plain run first while UseSwappingRun is 0; when it fails,
// UseSwappingRun becomes 1 for the rest of the program and the command is run again swapping.
// Either run writes no file beyond the extraction cap.
void RunExtractCommand(std::string_view command_line);

// Removes the file of the current directory when it is larger than the extraction cap: what a
// program that is not ours left when it met the file-size limit of its run (the archive counts as
// not holding that member).
void DiscardOverCapFile(std::string_view name);
// Extracts the file named by WorkTextFileName from the archive into the current directory; none
// is left when the member is over the extraction cap.
void UnarchiveFile(std::string_view archive);
// Writes DescriptionLineQueue as the description file (CON.DIZTOADD, else FILE_ID.DIZ) and adds it to
// the archive of the current WorkQueue entry; nothing is added when the file could not be written.
void AddDizToArchive();
// Adds the file CON.ADDFILE to the archive of the current WorkQueue entry.
void AddFileToArchive();

}  // namespace kv
