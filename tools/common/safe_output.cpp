// Writing a file without following symbolic links: a private temporary file, moved into place at the end.
#include "tools/common/safe_output.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tool {
namespace {

// Begin creates a temporary file in the target's own directory, since a rename cannot cross file
// systems; Write appends to it, and Finish closes it and moves it to the target name. An fd_ of 0
// or more means open for writing, and a non-empty temporary_ names a file still to be removed. A
// failed Write ends in Abandon, which clears both, so a later Finish returns kFailed.
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

mode_t DefaultFileMode() {
  // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives mode
  // 0644.
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

SafeOutput::~SafeOutput() { Abandon(); }

bool SafeOutput::Fail(const std::string& what) {
  // The message is built first, since the close and unlink in Abandon can change errno.
  problem_ = what + ": " + std::strerror(errno);
  Abandon();
  return false;
}

bool SafeOutput::Begin(const std::string& target_host_path) {
  Abandon();
  target_ = target_host_path;
  std::string pattern = DirectoryOf(target_) + "/.kvtmp-XXXXXX";
  fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);  // O_CREAT | O_EXCL: never an existing file or link
  if (fd_ < 0) return Fail("cannot create a file in " + DirectoryOf(target_));
  temporary_ = pattern;
  written_ = 0;
  over_limit_ = false;
  ::fchmod(fd_, DefaultFileMode());
  return true;
}

bool SafeOutput::Write(const void* data, size_t size) {
  // Comparing with the room left avoids overflow in a sum: with a limit of 100 and 60 written, a
  // block of 41 is refused whole.
  if (limit_ && size > *limit_ - written_) {
    over_limit_ = true;
    problem_ = target_ + " would be larger than " + std::to_string(*limit_) + " bytes";
    Abandon();
    return false;
  }
  written_ += size;
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd_, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail("cannot write " + target_);
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void SafeOutput::SetModificationTime(time_t when) {
  timespec times[2] = {{0, UTIME_OMIT}, {when, 0}};
  ::futimens(fd_, times);
}

SafeOutput::Result SafeOutput::Finish(bool replace) {
  if (fd_ < 0) return Result::kFailed;
  if (::close(fd_) != 0) {
    // Linux releases the descriptor even when close reports an error, so Abandon must not close it
    // again.
    fd_ = -1;
    Fail("cannot write " + target_);
    return Result::kFailed;
  }
  fd_ = -1;
  int moved = replace ? ::rename(temporary_.c_str(), target_.c_str())
                      : ::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE);
  if (moved != 0 && !replace && errno == EINVAL) {
    // A file system without RENAME_NOREPLACE: a hard link refuses an existing name just as well.
    moved = ::link(temporary_.c_str(), target_.c_str());
    if (moved == 0) ::unlink(temporary_.c_str());
  }
  if (moved != 0) {
    // errno is read before Fail, whose cleanup can change it.
    Result result = errno == EEXIST ? Result::kExists : Result::kFailed;
    Fail("cannot create " + target_);
    return result;
  }
  temporary_.clear();
  return Result::kDone;
}

void SafeOutput::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace tool
