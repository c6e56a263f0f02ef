// The side lock file of a data file, with open-file-description locks (fcntl F_OFD_SETLK).
#include "runtime/data_locks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace rt {
namespace {

constexpr int64_t kOpenMarker = 0;
constexpr int64_t kFirstRecordByte = 1024;
constexpr mode_t kGroupMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP;

}  // namespace

int CreateGroupFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kGroupMode);
  if (fd < 0) return errno;
  ::fchmod(fd, kGroupMode);  // past the umask: stations share the files through their group
  ::close(fd);
  return 0;
}

DataLocks::~DataLocks() {
  if (fd_ >= 0) ::close(fd_);
}

int DataLocks::Open(const std::string& path) {
  if (const int error = CreateGroupFile(path); error != 0 && error != EEXIST) return error;
  fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  return fd_ < 0 ? errno : 0;
}

int DataLocks::SetLock(short type, int64_t start) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(start);
  lock.l_len = 1;
  lock.l_pid = 0;  // required for open-file-description locks
  return ::fcntl(fd_, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
}

int DataLocks::LockOpen(bool exclusive) {
  const int error = SetLock(exclusive ? F_WRLCK : F_RDLCK, kOpenMarker);
  return error == EACCES ? EAGAIN : error;
}

bool DataLocks::TryHold(int64_t record) { return SetLock(F_WRLCK, kFirstRecordByte + record) == 0; }

void DataLocks::Release(int64_t record) { SetLock(F_UNLCK, kFirstRecordByte + record); }

}  // namespace rt
