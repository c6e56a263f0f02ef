// DOS share modes between processes, kept by advisory byte-range locks on the host file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace rt {

// An open host file with the share-mode locks of its DOS open mode (access in the low nibble:
// 0 read, 1 write, 2 both; sharing in the high one: 1 deny all, 2 deny write, 3 deny read,
// 4 deny none, 0 compatibility, taken as deny all). Another process whose open would break a
// sharing rule is refused; handles of one process never refuse each other.
class SharedHandle {
 public:
  // nullptr with a DOS error code in code (5, with lock_conflict set, when the sharing rules
  // refuse). A file the host lets the process read but not write opens for reading only
  // (writable() false), and so does a symbolic link: nothing is written through one. Anything
  // but a regular file is refused with 5. With create a missing file is made, empty.
  static std::unique_ptr<SharedHandle> Open(const std::string& host_path, int mode, bool create, int& code,
                                            bool& lock_conflict);
  ~SharedHandle();
  SharedHandle(const SharedHandle&) = delete;
  SharedHandle& operator=(const SharedHandle&) = delete;

  bool writable() const { return writable_; }
  // Bytes read at a 0-based offset (fewer at the end); -1 with errno on failure.
  int64_t ReadAt(void* buffer, size_t n, uint64_t offset) const;
  // Appends all bytes at the end of the file; 0 or an errno.
  int Append(const char* bytes, size_t n) const;
  int Truncate(uint64_t size = 0) const;  // cuts the file to size bytes; 0 or an errno
  uint64_t Size() const;

 private:
  SharedHandle(int fd, bool writable, unsigned bits, uint64_t dev, uint64_t ino, uint64_t generation);

  int fd_;
  bool writable_;
  unsigned bits_;  // the share-lock bits this handle holds
  uint64_t dev_, ino_;
  uint64_t generation_;  // the lock registry this handle belongs to
};

}  // namespace rt
