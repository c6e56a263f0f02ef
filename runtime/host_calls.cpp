// The host file-system calls that change files, with a seam that fails or ends the process at one of them.
#include "runtime/host_calls.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>

namespace rt::host {
namespace {

// Each wrapper below asks Faulted first and reaches the host only when that returns false. Counts,
// the armed fault and the separate directory live in one process-wide Seam.
struct Seam {
  std::optional<Fault> fault;
  // Indexed by the value of CallKind, so kCallKinds must grow with that enum.
  std::array<long, kCallKinds> made{};
  std::string separate_dir;
};

Seam& TheSeam() {
  static Seam seam;
  return seam;
}

// Counts the call; true (errno set) when it is to fail. A kill ends the process here.
bool Faulted(CallKind kind) {
  Seam& seam = TheSeam();
  // Counted before the test, so nth = 3 lets two calls through, fails the third and lets the
  // fourth through again; nth = 0 never matches.
  const long n = ++seam.made[static_cast<size_t>(kind)];
  if (!seam.fault || seam.fault->kind != kind || seam.fault->nth != n) return false;
  if (seam.fault->kill) ::raise(SIGKILL);
  errno = seam.fault->error;
  return true;
}

bool Under(const char* path, const std::string& dir) {
  const std::string_view p(path);
  // Strictly below dir: with dir "/a", "/a/b" counts but "/a" and "/ab" do not. A dir ending in a
  // slash would not match "/a/b".
  return p.size() > dir.size() && p.compare(0, dir.size(), dir) == 0 && p[dir.size()] == '/';
}

// A rename the seam takes as one between two file systems.
bool CrossesFileSystems(const char* from, const char* to) {
  const std::string& dir = TheSeam().separate_dir;
  // Two paths on the same side, both under dir or both outside, go on to the real call.
  if (dir.empty() || Under(from, dir) == Under(to, dir)) return false;
  errno = EXDEV;
  return true;
}

}  // namespace

void SeparateFileSystem(const std::string& host_dir) { TheSeam().separate_dir = host_dir; }

void ArmFault(const std::optional<Fault>& fault) {
  // separate_dir is left as it was.
  TheSeam().fault = fault;
  TheSeam().made.fill(0);
}

long CallsMade(CallKind kind) { return TheSeam().made[static_cast<size_t>(kind)]; }

int Open(const char* path, int flags, mode_t mode) {
  return Faulted(CallKind::kOpen) ? -1 : ::open(path, flags, mode);
}

ssize_t Write(int fd, const void* bytes, size_t n) { return Faulted(CallKind::kWrite) ? -1 : ::write(fd, bytes, n); }

ssize_t WriteAt(int fd, const void* bytes, size_t n, off_t offset) {
  return Faulted(CallKind::kWrite) ? -1 : ::pwrite(fd, bytes, n, offset);
}

int RenameNoReplace(const char* from, const char* to) {
  // The attempt is counted even when it then fails with EXDEV, the errno that sends MoveNoReplace
  // to MoveByCopy.
  if (Faulted(CallKind::kRename) || CrossesFileSystems(from, to)) return -1;
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

int Rename(const char* from, const char* to) {
  return Faulted(CallKind::kRename) || CrossesFileSystems(from, to) ? -1 : ::rename(from, to);
}

int Link(const char* from, const char* to) {
  return Faulted(CallKind::kLink) || CrossesFileSystems(from, to) ? -1 : ::link(from, to);
}

int Unlink(const char* path) { return Faulted(CallKind::kUnlink) ? -1 : ::unlink(path); }

int Fsync(int fd) { return Faulted(CallKind::kSync) ? -1 : ::fsync(fd); }

// Shares the kSync count with Fsync.
int Fdatasync(int fd) { return Faulted(CallKind::kSync) ? -1 : ::fdatasync(fd); }

int Ftruncate(int fd, off_t size) { return Faulted(CallKind::kTruncate) ? -1 : ::ftruncate(fd, size); }

// Counted as kOpen, so it shifts which Open an nth picks.
int Mkstemp(char* pattern, int flags) { return Faulted(CallKind::kOpen) ? -1 : ::mkostemp(pattern, flags); }

}  // namespace rt::host
