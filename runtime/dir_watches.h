// Change notices for host directories (inotify), so that cached listings can follow every change.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace rt::host {

// All the watches of a process share one notice queue: every queue makes the process's end wait
// while the kernel takes it down. Each DirWatches sees only the notices of its own watches, also
// those another one read from the queue for it.
class DirWatches {
 public:
  struct Change {
    enum Kind {
      kAdded,     // name appeared in the watched directory
      kRemoved,   // name went away
      kLost,      // the watch ended (directory removed, file system unmounted, Stop)
      kLostAll,   // notices were lost: every watch must be taken as ended
    };
    Kind kind;
    int watch = -1;         // kAdded, kRemoved, kLost
    std::string_view name;  // kAdded, kRemoved
  };

  DirWatches();
  ~DirWatches();
  DirWatches(const DirWatches&) = delete;
  DirWatches& operator=(const DirWatches&) = delete;

  // Starts watching the directory open at dir_fd; -1 when its changes cannot all be seen (a file
  // system that other machines change too, no watch left, no /proc). The same directory watched
  // twice gives the same watch, which one Stop ends.
  int Watch(int dir_fd);
  void Stop(int watch);
  // Hands the changes noticed since the last call to take, in the order they happened.
  void Drain(const std::function<void(const Change&)>& take);

 private:
  friend class NoticeQueue;
  struct Kept {
    Change::Kind kind;
    int watch;
    std::string name;
  };
  std::vector<Kept> kept_;  // read from the queue for this one by another
  bool lost_all_ = false;
};

}  // namespace rt::host
