// Loading a directory's files into a work queue and dropping the files a listing names already.
#pragma once

#include <cstddef>
#include <string_view>

#include "runtime/binary_fields.h"
#include "runtime/fixed_string.h"
#include "runtime/queue.h"
#include "app/records.h"

namespace kv {

// One directory entry as LoadFileList keeps it; its first 45 bytes are a WorkQueue entry.
struct DirectoryEntry {
  rt::FString<13> FileLine;
  rt::FString<1> DirSeparator1;
  rt::FString<10> FileBytes;
  rt::FString<1> DirSeparator2;
  rt::FString<10> FileDate;
  rt::FString<1> DirSeparator3;
  rt::FString<5> FileTime;
  rt::FString<1> DirSeparator4;
  rt::FString<3> FileExtn;
  rt::FString<1> DirSeparator5;
  rt::Long DirRawSize;
  rt::Short DirRawDate;
  rt::Short DirRawTime;
  rt::Byte DirRawAttribute;
};
static_assert(offsetof(DirectoryEntry, DirSeparator1) == 13);
static_assert(offsetof(DirectoryEntry, FileBytes) == 14);
static_assert(offsetof(DirectoryEntry, FileDate) == 25);
static_assert(offsetof(DirectoryEntry, FileTime) == 36);
static_assert(offsetof(DirectoryEntry, FileExtn) == 42);
static_assert(offsetof(DirectoryEntry, DirRawSize) == 46);
static_assert(offsetof(DirectoryEntry, DirRawDate) == 50);
static_assert(offsetof(DirectoryEntry, DirRawTime) == 52);
static_assert(offsetof(DirectoryEntry, DirRawAttribute) == 54);
static_assert(sizeof(DirectoryEntry) == 55);
static_assert(sizeof(WorkEntry) <= sizeof(DirectoryEntry));

// The longest search pattern; a longer one is cut.
inline constexpr size_t kPatternWidth = 63;

// Appends one entry per regular file above 0 bytes that matches pattern ("C:\UP\*.*"), sorted by name.
// False (error set) when the directory could not be read: it is then not taken as empty.
bool LoadFileList(rt::Queue<WorkEntry>& queue, std::string_view pattern);

// Deletes from WorkQueue every file that the default listing names (a file listed with the
// not-found marker stays when CON.RECHECKNOTFOUND is 1); a missing listing is created empty. A
// name longer than kListingNameWidth is never opened or created, so nothing is dropped then.
// False (error set) when the listing is there but could not be read: the run cannot tell then
// which files are listed already.
bool DropAlreadyListedFiles();

}  // namespace kv
