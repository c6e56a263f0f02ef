// Host file-system helpers of the DOS view: case-insensitive lookup, containment, copies.
#include "runtime/host_files.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "runtime/host_calls.h"
#include "runtime/listing_cache.h"

namespace rt::host {
namespace {

// Works on host paths and files through POSIX calls. Paths are joined, split and normalized as
// text, symbolic links are followed only where a path is made canonical, and name lookups go to
// the shared listing cache. Both copy functions open the source with OpenSource, move the data
// with CopyOpenFile and return 0 or an errno. Scope guards close the descriptors on early returns;
// a finished target is released and closed by hand, so that an error reported only at close still
// counts.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { if (fd_ >= 0) ::close(fd_); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() { int fd = fd_; fd_ = -1; return fd; }

 private:
  int fd_;
};

int CopyBytes(int in, int out) {
  std::vector<char> buffer(1 << 16);
  while (true) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) return 0;
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = Write(out, buffer.data() + done, static_cast<size_t>(got - done));
      if (put < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      done += put;
    }
  }
}

// Copies the bytes and the modification time of an open source to an open target, on disk
// before the copy takes the original's place.
int CopyOpenFile(int in, const struct stat& source, int out) {
  if (int error = CopyBytes(in, out)) return error;
  const timespec times[2] = {source.st_atim, source.st_mtim};
  if (::futimens(out, times) != 0) return errno;
  if (Fsync(out) != 0) return errno;
  return 0;
}

// Makes the directory entries of dir durable, so that a copy survives a crash before its
// original is removed.
int SyncDirectory(const std::string& dir) {
  Fd fd(Open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) return errno;
  return Fsync(fd.get()) == 0 ? 0 : errno;
}

mode_t CreationMode() {
  // The mask can only be read by setting it, so it is put back at once. A mask of 022 yields 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

int OpenSource(const std::string& from, struct stat& st, int& fd) {
  fd = Open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // a FIFO must not hang the copy
  if (fd < 0) return errno;
  if (::fstat(fd, &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return EISDIR;
  return 0;
}

}  // namespace

std::string Join(const std::string& dir, std::string_view name) {
  std::string out = dir;
  if (out.empty() || out.back() != '/') out.push_back('/');
  out.append(name);
  return out;
}

std::string ParentOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::optional<std::string> MatchEntry(const std::string& dir, std::string_view name, mode_t* mode) {
  return Listings().Match(dir, name, mode);
}

std::string Normalize(std::string_view path) {
  std::string absolute = path.empty() || path.front() != '/' ? Join(Cwd(), path) : std::string(path);
  std::vector<std::string_view> parts;
  std::string_view rest = absolute;
  while (!rest.empty()) {
    const size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // At the root there is nothing to drop, so "/../x" becomes "/x"; "/a/./b/../c" becomes
      // "/a/c".
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (std::string_view part : parts) {
    out.push_back('/');
    out.append(part);
  }
  return out.empty() ? "/" : out;
}

std::string Canonical(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
  return Normalize(path);
}

bool Within(const std::string& path, const std::string& root) {
  // The root needs its own case: the test below expects a slash right after the prefix, and "/srv"
  // has an "s" there. That slash keeps "/srv/bbs2" out of "/srv/bbs".
  if (root == "/") return true;
  return path == root ||
         (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/');
}

bool Inside(const std::string& path, const std::string& root) { return Within(Canonical(path), Canonical(root)); }

std::string Cwd() {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return "/";
  return buffer;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string FindHostProgram(const std::string& name) {
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : std::string();
  if (name.find_first_of("\\:") != std::string::npos) return {};
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/bin:/bin";
  for (;;) {
    const size_t colon = dirs.find(':');
    const std::string dir(dirs.substr(0, colon));
    const std::string candidate = Join(dir.empty() ? "." : dir, name);
    if (IsExecutableFile(candidate)) return candidate;
    if (colon == std::string_view::npos) return {};
    dirs.remove_prefix(colon + 1);
  }
}

int CopyToNewFile(const std::string& from, const std::string& to) {
  struct stat st;
  int in_fd = -1;
  const int open_error = OpenSource(from, st, in_fd);
  Fd in(in_fd);
  if (open_error) return open_error;
  Fd out(Open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777));
  if (out.get() < 0) return errno;
  int error = CopyOpenFile(in.get(), st, out.get());
  if (::close(out.release()) != 0 && error == 0) error = errno;
  if (error) Unlink(to.c_str());
  return error;
}

int CopyReplacing(const std::string& from, const std::string& to) {
  // The rename below would replace a link rather than write through it, but anything other than
  // a regular file in the target's place is not a file this copy may replace.
  struct stat existing;
  if (::lstat(to.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) return EACCES;
  struct stat st;
  int in_fd = -1;
  const int open_error = OpenSource(from, st, in_fd);
  Fd in(in_fd);
  if (open_error) return open_error;
  std::string temp = Join(ParentOf(to), ".kvcopy.XXXXXX");
  Fd out(Mkstemp(temp.data(), O_CLOEXEC));
  if (out.get() < 0) return errno;
  int error = ::fchmod(out.get(), CreationMode()) == 0 ? 0 : errno;
  if (error == 0) error = CopyOpenFile(in.get(), st, out.get());
  if (::close(out.release()) != 0 && error == 0) error = errno;
  if (error == 0 && Rename(temp.c_str(), to.c_str()) != 0) error = errno;
  if (error) Unlink(temp.c_str());
  return error;
}

bool SameContents(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  int fa = -1, fb = -1;
  const bool opened = OpenSource(a, sa, fa) == 0 && OpenSource(b, sb, fb) == 0;
  Fd ina(fa), inb(fb);
  if (!opened || sa.st_size != sb.st_size) return false;
  std::vector<char> block_a(1 << 16), block_b(1 << 16);
  while (true) {
    const ssize_t got = ::read(ina.get(), block_a.data(), block_a.size());
    if (got <= 0) return got == 0 && ::read(inb.get(), block_b.data(), 1) == 0;
    for (ssize_t done = 0; done < got;) {
      const ssize_t more = ::read(inb.get(), block_b.data() + done, static_cast<size_t>(got - done));
      if (more <= 0) return false;
      done += more;
    }
    if (std::memcmp(block_a.data(), block_b.data(), static_cast<size_t>(got)) != 0) return false;
  }
}

std::string HiddenMoveCopy(const std::string& to) {
  const size_t slash = to.rfind('/');
  return Join(ParentOf(to), ".kvmove." + (slash == std::string::npos ? to : to.substr(slash + 1)));
}

int MoveNoReplace(const std::string& from, const std::string& to) {
  if (RenameNoReplace(from.c_str(), to.c_str()) == 0) return 0;
  if (errno != EXDEV) return errno;
  return MoveByCopy(from, to);
}

int MoveByCopy(const std::string& from, const std::string& to) {
  if (IsDirectory(from)) return EXDEV;  // only files are moved between file systems
  // The copy is made under a hidden name and linked to the target only once it is whole, so that a
  // program killed in mid-copy never leaves a cut file where the next run would place this one. The
  // name follows from the target, so that the run that finishes a killed move knows it; one left
  // by such a move is never a file of anyone else.
  const std::string hidden = HiddenMoveCopy(to);
  struct stat left {};
  if (::lstat(hidden.c_str(), &left) == 0 && S_ISREG(left.st_mode)) Unlink(hidden.c_str());
  if (int error = CopyToNewFile(from, hidden)) return error;
  if (Link(hidden.c_str(), to.c_str()) != 0) {
    const int error = errno;
    Unlink(hidden.c_str());
    return error;
  }
  int error = Unlink(hidden.c_str()) == 0 ? 0 : errno;
  // The target's entry is on disk before the source goes, so that a crash keeps at least one.
  if (error == 0) error = SyncDirectory(ParentOf(to));
  if (error == 0 && Unlink(from.c_str()) != 0) error = errno;
  if (error != 0) {
    Unlink(to.c_str());
    Unlink(hidden.c_str());
  }
  return error;
}

}  // namespace rt::host
