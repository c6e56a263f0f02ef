// Archiver commands: the extract and add command lines of each archive kind and the runs that carry them out.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/fixed_string.h"

namespace kv {

enum class ArchiveKind { kZip, kArj, kLha };
inline constexpr std::array<ArchiveKind, 3> kArchiveKinds = {ArchiveKind::kZip, ArchiveKind::kArj, ArchiveKind::kLha};

// Every archive extension the passes know, the kind that extracts from it, and whether the add
// steps know it too.
struct ArchiveExtension {
  std::string_view dotted;  // ".ZIP"
  ArchiveKind kind;
  bool added_to;
};
inline constexpr std::array<ArchiveExtension, 5> kArchiveExtensions = {{
    {".ZIP", ArchiveKind::kZip, true},
    {".ARJ", ArchiveKind::kArj, true},
    {".SDN", ArchiveKind::kArj, false},
    {".LHA", ArchiveKind::kLha, true},
    {".LZH", ArchiveKind::kLha, false},
}};
// The same without their dots ("ZIP"), as the child programs are handed them.
inline constexpr std::array<std::string_view, kArchiveExtensions.size()> kArchiveExtensionNames = [] {
  std::array<std::string_view, kArchiveExtensions.size()> names{};
  for (size_t i = 0; i < names.size(); ++i) names[i] = kArchiveExtensions[i].dotted.substr(1);
  return names;
}();

// The kind of a directory entry's extension ("ZIP", compared as the entry's fields are); none for
// an extension the table does not hold.
std::optional<ArchiveKind> KindOfExtension(const rt::FString<3>& extension);

// Exact, case-sensitive searches of the name for the kind's extensions: ZIP ".ZIP"; ARJ ".ARJ" or
// ".SDN"; LHA ".LHA" or ".LZH".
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
