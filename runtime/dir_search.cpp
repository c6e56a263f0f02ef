// Find first / find next: the DOS directory search over a host directory.
#include <dirent.h>
#include <fcntl.h>

#include <algorithm>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/dates.h"
#include "runtime/dos_names.h"
#include "runtime/dos_view.h"
#include "runtime/errors.h"
#include "runtime/host_calls.h"
#include "runtime/host_files.h"
#include "runtime/strings.h"

namespace rt {
namespace {

// The directory part ("C:\FILES\", "" for the current directory) and the name pattern.
std::pair<std::string_view, std::string_view> SplitPattern(std::string_view pattern) {
  pattern = Clip(pattern);
  // The colon separates too, so "C:*.TXT" splits into "C:" and "*.TXT". A pattern that ends in a
  // separator leaves an empty mask, which First refuses.
  const size_t sep = pattern.find_last_of("\\/:");
  if (sep == std::string_view::npos) return {std::string_view(), pattern};
  return {pattern.substr(0, sep + 1), pattern.substr(sep + 1)};
}

std::optional<DirEntry> EntryFor(std::string name, const std::string& host_path, const std::string& root) {
  struct stat link;
  // lstat looks at the link itself, for the drive check; the stat further down follows it, so
  // size, date and kind are those of the target, and a dangling link is dropped there.
  if (::lstat(host_path.c_str(), &link) != 0) return std::nullopt;
  // A symbolic link counts only while it stays inside its drive.
  if (S_ISLNK(link.st_mode) && !host::Inside(host_path, root)) return std::nullopt;
  struct stat st;
  if (::stat(host_path.c_str(), &st) != 0) return std::nullopt;
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return std::nullopt;
  DirEntry entry;
  entry.attributes = S_ISDIR(st.st_mode) ? attr::kDirectory : 0;
  // This reads name before it is moved into the entry below; the order must stay.
  if (name[0] == '.' && name != "." && name != "..") entry.attributes |= attr::kHidden;
  if (::access(host_path.c_str(), W_OK) != 0) entry.attributes |= attr::kReadOnly;
  entry.name = std::move(name);
  entry.size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
  HostTimeToDos(st.st_mtim.tv_sec, entry.date, entry.time);
  entry.host_path = host_path;
  return entry;
}

// The host names of a directory that DOS shows, by their DOS names matching mask: of names that
// differ only in letter case the first in byte order. The others go to unshown when it is given.
bool ShownNames(const std::string& host_directory, std::string_view mask, std::map<std::string, std::string>& chosen,
                std::vector<std::string>* unshown) {
  const int fd = host::Open(host_directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* listing = fd < 0 ? nullptr : ::fdopendir(fd);
  if (listing == nullptr) {
    SetErrorFromErrno(errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  const auto left_out = [unshown](std::string_view name) {
    if (unshown != nullptr) unshown->emplace_back(name);
  };
  int read_error = 0;
  for (;;) {
    errno = 0;
    const dirent* item = ::readdir(listing);
    if (item == nullptr) {
      read_error = errno;
      break;
    }
    const std::string_view host_name = item->d_name;
    if (host_name == "." || host_name == "..") continue;
    std::optional<std::string> dos_name = DosNameOfHost(host_name);
    if (!dos_name) left_out(host_name);
    if (!dos_name || !WildcardMatch(mask, *dos_name)) continue;
    auto [it, added] = chosen.emplace(*dos_name, host_name);
    if (added) continue;
    if (host_name < it->second) {
      left_out(it->second);
      it->second = host_name;
    } else {
      left_out(host_name);
    }
  }
  ::closedir(listing);
  // A directory that could not be read whole is not an empty one.
  if (read_error != 0) {
    SetErrorFromErrno(read_error);
    return false;
  }
  return true;
}

// Directories and hidden entries need their bit in the request. A read-only entry is listed
// whether or not its bit was asked for.
bool Wanted(const DirEntry& entry, uint8_t attributes) {
  if ((entry.attributes & attr::kDirectory) && !(attributes & attr::kDirectory)) return false;
  if ((entry.attributes & attr::kHidden) && !(attributes & attr::kHidden)) return false;
  return true;
}

}  // namespace

bool DirSearch::First(std::string_view pattern, uint8_t attributes) {
  entries_.clear();
  index_ = 0;
  const auto [directory, mask] = SplitPattern(pattern);
  std::optional<DosView::Location> where = Dos().Locate(directory.empty() ? std::string_view(".") : directory);
  if (!where) return false;
  if (!where->exists || !where->directory || mask.empty()) {
    SetError(err::kPathNotFound);
    return false;
  }
  const std::optional<std::string> full = Dos().FullPath(directory.empty() ? std::string_view(".") : directory);
  const std::string root = Dos().DriveDirectory((*full)[0]);

  std::map<std::string, std::string> chosen;
  if (!ShownNames(where->host, mask, chosen, nullptr)) return false;

  // A subdirectory lists "." and ".." first, as DOS does.
  const bool at_root = full->size() == 3;
  if (!at_root && (attributes & attr::kDirectory)) {
    for (const char* dots : {".", ".."}) {
      if (!WildcardMatch(mask, dots)) continue;
      if (auto entry = EntryFor(dots, host::Join(where->host, dots), "/")) entries_.push_back(*entry);
    }
  }
  for (auto& [dos_name, host_name] : chosen) {
    std::optional<DirEntry> entry = EntryFor(dos_name, host::Join(where->host, host_name), root);
    if (entry && Wanted(*entry, attributes)) entries_.push_back(std::move(*entry));
  }
  if (entries_.empty()) {
    SetError(err::kNoMoreFiles);
    return false;
  }
  ClearError();
  return true;
}

std::vector<std::string> UnshownHostNames(const std::string& host_directory) {
  std::map<std::string, std::string> chosen;
  std::vector<std::string> unshown;
  if (!ShownNames(host_directory, "*.*", chosen, &unshown)) return {};
  // A hidden host name is never shown, as DOS hides it; a directory is never a file to show.
  std::erase_if(unshown, [&](const std::string& name) {
    struct stat st;
    return name[0] == '.' || ::stat(host::Join(host_directory, name).c_str(), &st) != 0 || !S_ISREG(st.st_mode);
  });
  std::sort(unshown.begin(), unshown.end());
  return unshown;
}

bool DirSearch::Next() {
  // Adding to index_ instead of subtracting from the size avoids a wrap when there are no entries.
  // At the end index_ stays on the last entry, so further calls fail the same way.
  if (index_ + 1 >= entries_.size()) {
    SetError(err::kNoMoreFiles);
    return false;
  }
  ++index_;
  ClearError();
  return true;
}

}  // namespace rt
