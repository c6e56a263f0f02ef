// Test helper: real ZIP and ARJ archives made by Info-ZIP's zip and Debian's arj, and stored LHA archives.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_drives.h"

namespace kvtest {

using ArchiveMembers = std::vector<std::pair<std::string, std::string>>;  // stored name, content
enum class Packer { kZip, kArj, kLha };

// The text of DOS lines, each ending in CR LF.
std::string DosText(const std::vector<std::string>& lines);

// The local time 01-05-1995 13:07 that MakeArchive gives archives and their members.
std::time_t ArchiveTime();
// The same stamp packed as DOS headers hold it.
inline constexpr uint16_t kArchiveDosDate = ((1995 - 1980) << 9) | (1 << 5) | 5;
inline constexpr uint16_t kArchiveDosTime = (13 << 11) | (7 << 5);

// Makes the archive at relative (a "/"-separated path of the drive) holding the members, stored
// without compression so that its size depends only on the names and contents; the archive and
// its members are dated 01-05-1995 13:07. False when the packer failed.
bool MakeArchive(const TempDrives& drives, char letter, const std::string& relative, Packer packer,
                 const ArchiveMembers& members);

// A ZIP archive at host_path whose one member, name, is size zero bytes deflated: an archive of
// about size / 1000 bytes that inflates to far more than it takes on disk. False on failure.
bool MakeZipOfZeros(const std::string& host_path, const std::string& name, uint64_t size);

// Puts the stand-in archivers pkzip, pkunzip and lha of this build (copies, as the DOS view
// refuses a link that leads out of its drive), a link to Debian's arj and the interpreter kvcmd
// into the drive's directory BIN. False when one of the built programs is missing.
bool InstallPrograms(const TempDrives& drives, char letter);

}  // namespace kvtest
