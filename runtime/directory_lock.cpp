// An exclusive advisory lock on a directory, held through a lock file inside it.
#include "runtime/directory_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rt {
namespace {

constexpr mode_t kGroupMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP;

// A holder removes the file before it lets go, so a taker may lock a file that has left the
// directory; it tries again on the file that stands there now, a few times at most.
constexpr int kAttempts = 8;

int LockWhole(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  lock.l_pid = 0;  // required for open-file-description locks
  if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return 0;
  return errno == EACCES ? EAGAIN : errno;
}

// True when fd is the file that host_path names now.
bool StillNamed(int fd, const std::string& host_path) {
  struct stat held {}, named {};
  if (::fstat(fd, &held) != 0 || ::lstat(host_path.c_str(), &named) != 0) return false;
  return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

std::unique_ptr<DirectoryLock> DirectoryLock::Take(const std::string& host_path, int& error) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // O_NOCTTY: a terminal standing under the name must not become the program's own.
    const int fd =
        ::open(host_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, kGroupMode);
    if (fd < 0) {
      error = errno;
      return nullptr;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
      // A pipe or a device opens like a file; ENXIO is what the host gives for a socket there.
      error = S_ISDIR(status.st_mode) ? EISDIR : ENXIO;
      ::close(fd);
      return nullptr;
    }
    ::fchmod(fd, kGroupMode);  // past the umask: every station's account must be able to lock it
    error = LockWhole(fd);
    if (error == 0 && StillNamed(fd, host_path)) return std::unique_ptr<DirectoryLock>(new DirectoryLock(host_path, fd));
    ::close(fd);
    if (error != 0) return nullptr;
  }
  error = EAGAIN;
  return nullptr;
}

std::string DirectoryLock::Refusal(const std::string& host_path, int error) {
  struct stat status {};
  if (::lstat(host_path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    const char* what = S_ISLNK(status.st_mode)    ? "a symbolic link"
                       : S_ISDIR(status.st_mode)  ? "a directory"
                       : S_ISFIFO(status.st_mode) ? "a named pipe"
                       : S_ISSOCK(status.st_mode) ? "a socket"
                                                  : "a device";
    const size_t slash = host_path.rfind('/');
    return host_path.substr(slash + 1) + " is " + what;
  }
  return std::strerror(error);
}

DirectoryLock::~DirectoryLock() {
  ::unlink(host_path_.c_str());
  ::close(fd_);
}

}  // namespace rt
