// An exclusive advisory lock on a directory, held through a lock file inside it.
#pragma once

#include <memory>
#include <string>
#include <utility>

namespace rt {

// The lock is an open-file-description write lock on a file in the directory: every station sees
// that one host file, under whatever drive map names the directory, and lock files work across
// network file systems where locks on a directory do not. The kernel drops the lock when the
// holder ends or dies; the descriptor is closed on exec, so no child program keeps it alive.
class DirectoryLock {
 public:
  // Takes the lock by the lock file at host_path, creating it when missing. nullptr with an errno
  // in error: EAGAIN while another holder has it; ELOOP (a link), EISDIR (a directory) or ENXIO
  // (a pipe, socket or device) when no regular file of our own stands under the name.
  static std::unique_ptr<DirectoryLock> Take(const std::string& host_path, int& error);
  // Why Take refused with error, for a report: what stands under the name when it is no regular
  // file ("KVRUN$$$.$$$ is a named pipe"), else the host's text.
  static std::string Refusal(const std::string& host_path, int error);
  // Removes the lock file, then releases the lock.
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

 private:
  DirectoryLock(std::string host_path, int fd) : host_path_(std::move(host_path)), fd_(fd) {}

  std::string host_path_;
  int fd_;
};

}  // namespace rt
