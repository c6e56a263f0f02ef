// Change notices for host directories (inotify), so that cached listings can follow every change.
#include "runtime/dir_watches.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <linux/magic.h>
#include <mutex>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <unordered_map>

#include "runtime/process_id.h"

namespace rt::host {
namespace {

constexpr uint32_t kNamesChanged = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
// Notices kept for a DirWatches that does not drain: beyond, it is told that notices were lost.
constexpr size_t kMaxKept = 1 << 14;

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

// The process's one inotify queue and which DirWatches hold each watch.
class NoticeQueue {
 public:
  static NoticeQueue& Process() {
    // Never destroyed: DirWatches with static lifetime may still end while the program ends.
    static NoticeQueue* queue = new NoticeQueue();
    return *queue;
  }

  // Recursive: what take does with a notice may stop a watch.
  std::recursive_mutex mutex;

  void Join(DirWatches* watches) { members_.push_back(watches); }

  void Leave(DirWatches* watches) {
    std::erase(members_, watches);
    for (auto it = holders_.begin(); it != holders_.end();) {
      std::erase(it->second, watches);
      if (it->second.empty() && Owned()) ::inotify_rm_watch(fd_, it->first);
      it = it->second.empty() ? holders_.erase(it) : std::next(it);
    }
    CloseWhenUnused();
  }

  int Watch(DirWatches* watches, int dir_fd) {
    if (!Owned()) {
      fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
      if (fd_ < 0) return -1;
      owner_ = ProcessId();
    }
    // Through the open descriptor, so that the watch is on the very directory about to be read.
    const std::string path = "/proc/self/fd/" + std::to_string(dir_fd);
    const int watch = ::inotify_add_watch(fd_, path.c_str(), kNamesChanged | IN_ONLYDIR);
    if (watch < 0) {
      CloseWhenUnused();
      return -1;
    }
    std::vector<DirWatches*>& holders = holders_[watch];
    if (std::find(holders.begin(), holders.end(), watches) == holders.end()) holders.push_back(watches);
    return watch;
  }

  void Stop(DirWatches* watches, int watch) {
    auto it = holders_.find(watch);
    if (it == holders_.end()) return;
    std::erase(it->second, watches);
    if (!it->second.empty()) return;
    holders_.erase(it);
    if (Owned()) ::inotify_rm_watch(fd_, watch);
    CloseWhenUnused();
  }

  // Reads what the queue holds, handing the notices of reader's watches to take and keeping the
  // others' for them.
  void Read(DirWatches* reader, const std::function<void(const DirWatches::Change&)>& take) {
    if (!Owned()) return;
    reading_ = true;
    ReadNotices(reader, take);
    reading_ = false;
    CloseWhenUnused();
  }

  // False when there is no notice queue of this process; after a fork the parent's queue is
  // left alone (reading it would steal the parent's notices) and every member loses all.
  bool Owned() {
    if (fd_ < 0) return false;
    if (owner_ == ProcessId()) return true;
    ::close(fd_);  // this process's descriptor only; the parent's queue stays as it is
    fd_ = -1;
    holders_.clear();
    for (DirWatches* member : members_) member->lost_all_ = true;
    return false;
  }

 private:
  void ReadNotices(DirWatches* reader, const std::function<void(const DirWatches::Change&)>& take) {
    using Change = DirWatches::Change;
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
        LoseAll(reader, take);
        return;
      }
      for (ssize_t at = 0; at < got;) {
        inotify_event event;
        std::memcpy(&event, buffer + at, sizeof event);
        const char* name = buffer + at + sizeof event;
        at += static_cast<ssize_t>(sizeof event + event.len);
        const std::string_view named(name, ::strnlen(name, event.len));
        if (event.mask & IN_Q_OVERFLOW) {
          LoseAll(reader, take);
        } else if (event.mask & IN_IGNORED) {
          Hand(reader, take, Change{Change::kLost, event.wd, {}});
          holders_.erase(event.wd);
        } else if (event.mask & (IN_CREATE | IN_MOVED_TO)) {
          Hand(reader, take, Change{Change::kAdded, event.wd, named});
        } else if (event.mask & (IN_DELETE | IN_MOVED_FROM)) {
          Hand(reader, take, Change{Change::kRemoved, event.wd, named});
        }
      }
      if (got < kRoomForAny) return;
    }
  }

  void Hand(DirWatches* reader, const std::function<void(const DirWatches::Change&)>& take,
            const DirWatches::Change& change) {
    auto it = holders_.find(change.watch);
    if (it == holders_.end()) return;
    const std::vector<DirWatches*> holders = it->second;  // take may stop watches
    for (DirWatches* holder : holders) {
      if (holder == reader) {
        take(change);
      } else if (holder->kept_.size() < kMaxKept) {
        holder->kept_.push_back({change.kind, change.watch, std::string(change.name)});
      } else {
        holder->lost_all_ = true;
      }
    }
  }

  void LoseAll(DirWatches* reader, const std::function<void(const DirWatches::Change&)>& take) {
    for (DirWatches* member : members_) {
      if (member != reader) member->lost_all_ = true;
    }
    take(DirWatches::Change{DirWatches::Change::kLostAll, -1, {}});
  }

  // A queue without watches is closed, so that it costs nothing and no child inherits it.
  void CloseWhenUnused() {
    if (reading_ || fd_ < 0 || !holders_.empty() || owner_ != ProcessId()) return;
    ::close(fd_);
    fd_ = -1;
  }

  int fd_ = -1;
  pid_t owner_ = 0;
  bool reading_ = false;
  std::vector<DirWatches*> members_;
  std::unordered_map<int, std::vector<DirWatches*>> holders_;  // watch -> the members holding it
};

DirWatches::DirWatches() {
  NoticeQueue& queue = NoticeQueue::Process();
  std::lock_guard lock(queue.mutex);
  queue.Join(this);
}

DirWatches::~DirWatches() {
  NoticeQueue& queue = NoticeQueue::Process();
  std::lock_guard lock(queue.mutex);
  queue.Leave(this);
}

int DirWatches::Watch(int dir_fd) {
  if (!LocalFileSystem(dir_fd)) return -1;
  NoticeQueue& queue = NoticeQueue::Process();
  std::lock_guard lock(queue.mutex);
  return queue.Watch(this, dir_fd);
}

void DirWatches::Stop(int watch) {
  if (watch < 0) return;
  NoticeQueue& queue = NoticeQueue::Process();
  std::lock_guard lock(queue.mutex);
  queue.Stop(this, watch);
}

void DirWatches::Drain(const std::function<void(const Change&)>& take) {
  NoticeQueue& queue = NoticeQueue::Process();
  std::lock_guard lock(queue.mutex);
  queue.Owned();  // after a fork: every member has lost all
  if (lost_all_) {
    lost_all_ = false;
    kept_.clear();
    take(Change{Change::kLostAll, -1, {}});
  }
  std::vector<Kept> kept;
  kept.swap(kept_);
  for (const Kept& notice : kept) take(Change{notice.kind, notice.watch, notice.name});
  queue.Read(this, take);
}

}  // namespace rt::host
