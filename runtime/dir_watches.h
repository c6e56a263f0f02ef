// Change notices for host directories (inotify), so that cached listings can follow every change.
#pragma once

#include <functional>
#include <string_view>
#include <sys/types.h>

namespace rt::host {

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

  DirWatches() = default;
  ~DirWatches();
  DirWatches(const DirWatches&) = delete;
  DirWatches& operator=(const DirWatches&) = delete;

  // Starts watching the directory open at dir_fd; -1 when its changes cannot all be seen (a file
  // system that other machines change too, no watch left, no /proc).
  int Watch(int dir_fd);
  void Stop(int watch);
  // Hands the changes noticed since the last call to take, in the order they happened.
  void Drain(const std::function<void(const Change&)>& take);

 private:
  // False when there is no notice queue of this process; after a fork the parent's queue is
  // left alone (reading it would steal the parent's notices) and kLostAll is due.
  bool Owned();

  int fd_ = -1;
  pid_t owner_ = 0;
  bool lost_all_ = false;
};

}  // namespace rt::host
