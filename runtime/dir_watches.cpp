// Change notices for host directories (inotify), so that cached listings can follow every change.
#include "runtime/dir_watches.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <linux/magic.h>
#include <string>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "runtime/process_id.h"

namespace rt::host {
namespace {

constexpr uint32_t kNamesChanged = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

// File systems that only this machine's kernel changes, so that it notices every change.
bool LocalFileSystem(int fd) {
  struct statfs fs;
  if (::fstatfs(fd, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:  // also ext2 and ext3
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

}  // namespace

DirWatches::~DirWatches() {
  if (fd_ >= 0) ::close(fd_);
}

bool DirWatches::Owned() {
  if (fd_ < 0) return false;
  if (owner_ == ProcessId()) return true;
  ::close(fd_);  // this process's descriptor only; the parent's queue stays as it is
  fd_ = -1;
  lost_all_ = true;
  return false;
}

int DirWatches::Watch(int dir_fd) {
  if (!LocalFileSystem(dir_fd)) return -1;
  if (!Owned()) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return -1;
    owner_ = ProcessId();
  }
  // Through the open descriptor, so that the watch is on the very directory about to be read.
  const std::string path = "/proc/self/fd/" + std::to_string(dir_fd);
  return ::inotify_add_watch(fd_, path.c_str(), kNamesChanged | IN_ONLYDIR);
}

void DirWatches::Stop(int watch) {
  if (watch >= 0 && Owned()) ::inotify_rm_watch(fd_, watch);
}

void DirWatches::Drain(const std::function<void(const Change&)>& take) {
  const bool owned = Owned();
  if (lost_all_) {
    lost_all_ = false;
    take(Change{Change::kLostAll, -1, {}});
  }
  if (!owned) return;
  alignas(inotify_event) char buffer[64 * 1024];
  // Asked at every name lookup, and mostly nothing is queued: a poll answers that without a
  // failing read. One read takes every queued notice unless the buffer was nearly filled.
  constexpr ssize_t kRoomForAny = sizeof buffer - sizeof(inotify_event) - NAME_MAX - 1;
  pollfd queued{fd_, POLLIN, 0};
  if (::poll(&queued, 1, 0) == 0) return;  // a failed poll leaves it to the read
  while (true) {
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) return;
    if (got <= 0) {
      take(Change{Change::kLostAll, -1, {}});
      return;
    }
    for (ssize_t at = 0; at < got;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      const char* name = buffer + at + sizeof event;
      at += static_cast<ssize_t>(sizeof event + event.len);
      if (event.mask & IN_Q_OVERFLOW) {
        take(Change{Change::kLostAll, -1, {}});
      } else if (event.mask & IN_IGNORED) {
        take(Change{Change::kLost, event.wd, {}});
      } else if (event.mask & (IN_CREATE | IN_MOVED_TO)) {
        take(Change{Change::kAdded, event.wd, std::string_view(name, ::strnlen(name, event.len))});
      } else if (event.mask & (IN_DELETE | IN_MOVED_FROM)) {
        take(Change{Change::kRemoved, event.wd, std::string_view(name, ::strnlen(name, event.len))});
      }
    }
    if (got < kRoomForAny) return;
  }
}

}  // namespace rt::host
