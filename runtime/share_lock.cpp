// DOS share modes between processes, kept by advisory byte-range locks on the host file.
#include "runtime/share_lock.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <map>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "runtime/host_calls.h"
#include "runtime/errors.h"
#include "runtime/process_id.h"

namespace rt {
namespace {

// Each holder takes a shared lock on one byte per property far beyond any file data: what it
// may do (read, write) and what it denies others (read, write). A newcomer first takes its own
// bytes and then looks for the opposite bytes held by other processes; of two openers racing,
// at least one sees the other, so the rules can never be broken (both may back off, hence the
// retries). Open-file-description locks let one registry descriptor per file carry the locks of
// all of the process's handles, so closing one handle never drops another's locks.
constexpr off_t kLockBase = off_t{1} << 62;
enum Bit : unsigned { kMayRead, kMayWrite, kDenyRead, kDenyWrite, kBits };
constexpr std::array<Bit, kBits> kOpposite = {kDenyRead, kDenyWrite, kMayRead, kMayWrite};
constexpr int kAttempts = 4;

struct Entry {
  int lock_fd = -1;
  int users = 0;
  std::array<int, kBits> counts{};
};

struct Registry {
  pid_t pid = ProcessId();
  uint64_t generation = 1;
  std::map<std::pair<uint64_t, uint64_t>, Entry> files;
};

// A forked child starts with a registry of its own: the parent's locks are not the child's.
Registry& Locks() {
  static Registry* registry = new Registry();
  if (registry->pid != ProcessId()) {
    for (auto& [key, entry] : registry->files) ::close(entry.lock_fd);
    registry->files.clear();
    registry->pid = ProcessId();
    ++registry->generation;
  }
  return *registry;
}

// Calls take(first, count) for each run of adjacent bits set in bits, so that one lock call
// covers a whole run.
template <typename Take>
void ForEachRun(unsigned bits, Take take) {
  for (unsigned bit = 0; bit < kBits;) {
    if (!(bits & (1u << bit))) {
      ++bit;
      continue;
    }
    unsigned end = bit;
    while (end < kBits && (bits & (1u << end))) ++end;
    take(bit, end - bit);
    bit = end;
  }
}

bool Lock(int fd, unsigned first, unsigned count, short type) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = kLockBase + first;
  range.l_len = count;
  return ::fcntl(fd, F_OFD_SETLK, &range) == 0;
}

bool HeldByOthers(int fd, unsigned first, unsigned count) {
  struct flock range {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = kLockBase + first;
  range.l_len = count;
  if (::fcntl(fd, F_OFD_GETLK, &range) != 0) return true;
  return range.l_type != F_UNLCK;
}

unsigned BitsOf(int mode, bool writable) {
  const int access = mode & 0x0F;
  unsigned bits = 1u << kMayRead;
  if (access != 0 && writable) bits |= 1u << kMayWrite;
  switch ((mode >> 4) & 0x07) {
    case 2: bits |= 1u << kDenyWrite; break;
    case 3: bits |= 1u << kDenyRead; break;
    case 4: break;
    default: bits |= (1u << kDenyRead) | (1u << kDenyWrite); break;
  }
  return bits;
}

void Release(Registry& registry, std::pair<uint64_t, uint64_t> key, unsigned bits) {
  auto it = registry.files.find(key);
  if (it == registry.files.end()) return;
  Entry& entry = it->second;
  if (--entry.users == 0) {  // closing the registry descriptor drops all of its locks
    ::close(entry.lock_fd);
    registry.files.erase(it);
    return;
  }
  unsigned released = 0;
  for (unsigned bit = 0; bit < kBits; ++bit) {
    if ((bits & (1u << bit)) && --entry.counts[bit] == 0) released |= 1u << bit;
  }
  ForEachRun(released, [&](unsigned first, unsigned count) { Lock(entry.lock_fd, first, count, F_UNLCK); });
}

// Takes the bits for one more handle of the file; false (nothing taken) when another process's
// locks refuse them.
bool Acquire(Registry& registry, std::pair<uint64_t, uint64_t> key, int fd, unsigned bits) {
  Entry& entry = registry.files[key];
  if (entry.lock_fd < 0) {
    entry.lock_fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (entry.lock_fd < 0) {
      registry.files.erase(key);
      return false;
    }
  }
  ++entry.users;
  unsigned fresh = 0;     // bits no other handle of this process holds yet
  unsigned opposite = 0;  // bits that other processes must not hold
  for (unsigned bit = 0; bit < kBits; ++bit) {
    if (!(bits & (1u << bit))) continue;
    if (entry.counts[bit]++ == 0) fresh |= 1u << bit;
    opposite |= 1u << kOpposite[bit];
  }
  bool refused = false;
  ForEachRun(fresh, [&](unsigned first, unsigned count) {
    if (!refused && !Lock(entry.lock_fd, first, count, F_RDLCK)) refused = true;
  });
  ForEachRun(opposite, [&](unsigned first, unsigned count) {
    if (!refused && HeldByOthers(entry.lock_fd, first, count)) refused = true;
  });
  if (refused) {
    // Given up at once, not when the descriptor closes: the other opener must see the way clear
    // when it tries again, while this one backs off.
    ForEachRun(fresh, [&](unsigned first, unsigned count) { Lock(entry.lock_fd, first, count, F_UNLCK); });
    Release(registry, key, bits);
  }
  return !refused;
}

void BackOff() {
  static std::minstd_rand random(static_cast<unsigned>(ProcessId()));
  std::this_thread::sleep_for(std::chrono::milliseconds(1 + random() % 8));
}

}  // namespace

std::unique_ptr<SharedHandle> SharedHandle::Open(const std::string& host_path, int mode, bool create, int& code,
                                                 bool& lock_conflict) {
  lock_conflict = false;
  const bool wants_write = (mode & 0x0F) != 0;
  // O_NONBLOCK: a FIFO in place of a file must not hang the open; it is refused below.
  const int flags = (create ? O_CREAT : 0) | O_CLOEXEC | O_NONBLOCK;
  // Never written through a symbolic link (it could lead to any file the process may write),
  // but read through one as before: a link opens for reading only, like a file the host will
  // not let the process write.
  const int access = wants_write ? O_RDWR | O_APPEND | O_NOFOLLOW : O_RDONLY;
  int fd = host::Open(host_path.c_str(), access | flags, 0666);
  bool writable = wants_write;
  if (fd < 0 && wants_write && (errno == EACCES || errno == EROFS || errno == EPERM || errno == ELOOP)) {
    const int first_error = errno;
    fd = host::Open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // A dangling link is refused as a link, not reported missing.
    if (fd < 0) errno = first_error == ELOOP ? EACCES : first_error;
    writable = false;
  }
  if (fd < 0) {
    code = CodeFromErrno(errno);
    return nullptr;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    code = err::kAccessDenied;
    return nullptr;
  }
  const std::pair<uint64_t, uint64_t> key{st.st_dev, st.st_ino};
  const unsigned bits = BitsOf(mode, writable);
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    Registry& registry = Locks();
    if (Acquire(registry, key, fd, bits)) {
      code = err::kNone;
      return std::unique_ptr<SharedHandle>(
          new SharedHandle(fd, writable, bits, key.first, key.second, registry.generation));
    }
    if (attempt < kAttempts) BackOff();
  }
  ::close(fd);
  code = err::kAccessDenied;
  lock_conflict = true;
  return nullptr;
}

SharedHandle::SharedHandle(int fd, bool writable, unsigned bits, uint64_t dev, uint64_t ino, uint64_t generation)
    : fd_(fd), writable_(writable), bits_(bits), dev_(dev), ino_(ino), generation_(generation) {}

SharedHandle::~SharedHandle() {
  Registry& registry = Locks();
  if (registry.generation == generation_) Release(registry, {dev_, ino_}, bits_);
  ::close(fd_);
}

int64_t SharedHandle::ReadAt(void* buffer, size_t n, uint64_t offset) const {
  size_t done = 0;
  while (done < n) {
    const ssize_t got = ::pread(fd_, static_cast<char*>(buffer) + done, n - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<int64_t>(done);
}

int SharedHandle::Append(const char* bytes, size_t n) const {
  if (!writable_) return EACCES;
  size_t done = 0;
  while (done < n) {
    const ssize_t put = host::Write(fd_, bytes + done, n - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<size_t>(put);
  }
  return 0;
}

int SharedHandle::Truncate(uint64_t size) const {
  if (!writable_) return EACCES;
  return host::Ftruncate(fd_, static_cast<off_t>(size)) == 0 ? 0 : errno;
}

uint64_t SharedHandle::Size() const {
  struct stat st;
  return ::fstat(fd_, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

}  // namespace rt
