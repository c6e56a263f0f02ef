// The side lock file of a data file: who has the file open, and which records are held.
#pragma once

#include <cstdint>
#include <string>

namespace rt {

// Open-file-description locks on "<data file>-lock": they belong to this object's descriptor, so two
// objects conflict even within one process, and the kernel drops them when the descriptor is closed
// or the process dies; a crashed station leaves nothing locked.
class DataLocks {
 public:
  DataLocks() = default;
  ~DataLocks();
  DataLocks(const DataLocks&) = delete;
  DataLocks& operator=(const DataLocks&) = delete;

  static std::string PathFor(const std::string& data_path) { return data_path + "-lock"; }

  // Opens the lock file, creating it readable and writable by owner and group; 0 or an errno.
  int Open(const std::string& path);
  // The open marker: shared by every opener, exclusive for one; EAGAIN when another station
  // has the file open (exclusive) or has it exclusively (shared).
  int LockOpen(bool exclusive);
  // A hold of one record against other holders; false while another object holds it.
  bool TryHold(int64_t record);
  void Release(int64_t record);

 private:
  int SetLock(short type, int64_t start);
  int fd_ = -1;
};

// Creates a new file with the mode rw-rw---- whatever the umask; 0, EEXIST or another errno.
int CreateGroupFile(const std::string& path);

}  // namespace rt
