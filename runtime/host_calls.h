// The host file-system calls that change files, with a seam that fails or ends the process at one of them.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>

namespace rt::host {

// The kinds of call the seam counts, each on its own.
enum class CallKind { kOpen, kWrite, kRename, kLink, kUnlink, kSync, kTruncate };
inline constexpr int kCallKinds = 7;

// What the seam does at the chosen call: make it fail with an errno, or end the process there as
// a kill would (nothing after it runs, no destructor, no buffered output).
struct Fault {
  CallKind kind = CallKind::kOpen;
  long nth = 0;  // 1 for the first call of the kind
  bool kill = false;
  int error = 0;
};

// Arms the seam and restarts its counts; nullopt only counts.
void ArmFault(const std::optional<Fault>& fault);
// How many calls of the kind were made since the last ArmFault.
long CallsMade(CallKind kind);
// Makes renames into or out of the host directory fail with EXDEV, as if it were another file
// system ("" ends that).
void SeparateFileSystem(const std::string& host_dir);

// The calls; each returns what the host call returns and sets errno.
int Open(const char* path, int flags, mode_t mode = 0);
ssize_t Write(int fd, const void* bytes, size_t n);
ssize_t WriteAt(int fd, const void* bytes, size_t n, off_t offset);
int RenameNoReplace(const char* from, const char* to);
int Rename(const char* from, const char* to);
int Link(const char* from, const char* to);
int Unlink(const char* path);
int Fsync(int fd);
int Fdatasync(int fd);
int Ftruncate(int fd, off_t size);
int Mkstemp(char* pattern, int flags);

}  // namespace rt::host
