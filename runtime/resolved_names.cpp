// Remembered answers of case-insensitive name lookups, kept true by change notices of their directories.
#include "runtime/resolved_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "runtime/host_files.h"
#include "runtime/strings.h"

namespace rt::host {
namespace {

// The directories from "/" down to path, each a prefix of the next.
std::vector<std::string> Prefixes(const std::string& path) {
  // For "/srv/data" this yields "/", "/srv", "/srv/data"; for "/" the loop body does not run,
  // since the list already ends in path.
  std::vector<std::string> prefixes = {"/"};
  for (size_t slash = path.find('/', 1); prefixes.back() != path; slash = path.find('/', slash + 1)) {
    prefixes.push_back(path.substr(0, slash));
    if (slash == std::string::npos) break;
  }
  return prefixes;
}

}  // namespace

void ResolvedNames::UseWatches() {
  std::lock_guard lock(mutex_);
  if (!watches_) watches_ = std::make_unique<DirWatches>();
}

void ResolvedNames::StopWatches() {
  std::lock_guard lock(mutex_);
  // Has to precede the reset: DropAll stops each watch through watches_. When keeping was never
  // started, paths_ is empty and the null pointer is not touched.
  DropAll();
  unkept_roots_.clear();
  watches_.reset();
}

size_t ResolvedNames::Directories() const {
  std::lock_guard lock(mutex_);
  return directories_.size();
}

// Expects mutex_ held and watches_ set; Anchor, its caller, sees to both.
void ResolvedNames::FollowChanges() {
  watches_->Drain([this](const DirWatches::Change& change) { Apply(change); });
}

void ResolvedNames::Apply(const DirWatches::Change& change) {
  using Change = DirWatches::Change;
  if (change.kind == Change::kLostAll) {
    DropAll();
    return;
  }
  auto found = paths_.find(change.watch);
  // A notice can still name a watch that DropBelow has already given up; it concerns nothing kept.
  if (found == paths_.end()) return;
  const std::vector<std::string> paths = found->second;  // DropBelow changes paths_
  for (const std::string& path : paths) {
    if (change.kind == Change::kLost) {
      DropBelow(path);
      continue;
    }
    auto dir = directories_.find(path);
    // An earlier round of this loop may have dropped this path as the child of another.
    if (dir == directories_.end()) continue;
    // Every spelling asked under the upper-case name goes at once, remembered misses included: a
    // notice for "Readme" forgets both "README" and "readme", and answers falls by 2.
    if (auto asked = dir->second.asked.find(Upper(change.name)); asked != dir->second.asked.end()) {
      dir->second.answers -= asked->second.size();
      dir->second.asked.erase(asked);
    }
    // The entry of that very name may be another directory now, or none.
    if (const std::string child = Join(path, change.name); directories_.count(child) != 0) DropBelow(child);
  }
}

bool ResolvedNames::Keep(const std::string& dir, bool identity_checked) {
  if (directories_.count(dir) != 0) return true;
  if (directories_.size() >= kDirectories) return false;
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  // Identity and watch are taken from one descriptor, so both belong to the same directory even if
  // the path is replaced meanwhile. A failed fstat gives -1, so st is read below only when it was
  // filled.
  const int watch = ::fstat(fd, &st) == 0 ? watches_->Watch(fd) : -1;
  ::close(fd);
  if (watch < 0) return false;
  Directory kept;
  kept.watch = watch;
  kept.identity_checked = identity_checked;
  kept.device = st.st_dev;
  kept.inode = st.st_ino;
  directories_.emplace(dir, std::move(kept));
  paths_[watch].push_back(dir);
  return true;
}

bool ResolvedNames::KeepChain(const std::string& root) {
  // Goes from the top down, so each parent is already watched when its child is opened, and a
  // child swapped in between still brings a notice. If "/srv" cannot be watched, "/" stays kept
  // and "/srv/data" is kept with its identity checked.
  for (const std::string& prefix : Prefixes(root)) {
    if (!Keep(prefix, false)) return Keep(root, true);
  }
  return true;
}

void ResolvedNames::DropBelow(const std::string& dir) {
  for (auto it = directories_.begin(); it != directories_.end();) {
    if (!Within(it->first, dir)) {
      ++it;
      continue;
    }
    std::vector<std::string>& paths = paths_[it->second.watch];
    std::erase(paths, it->first);
    // Several paths can share a watch, which is stopped only when the last of them goes.
    if (paths.empty()) {
      watches_->Stop(it->second.watch);
      paths_.erase(it->second.watch);
    }
    it = directories_.erase(it);
  }
}

void ResolvedNames::DropAll() {
  for (const auto& [watch, paths] : paths_) watches_->Stop(watch);
  paths_.clear();
  directories_.clear();
}

bool ResolvedNames::Anchor(const std::string& root) {
  std::lock_guard lock(mutex_);
  if (!watches_) return false;
  // Comes before any look at directories_, so that the Find calls after this Anchor do not return
  // answers the pending notices have outdated.
  FollowChanges();
  if (auto kept = directories_.find(root); kept != directories_.end()) {
    if (!kept->second.identity_checked) return true;
    struct stat st;
    if (::stat(root.c_str(), &st) == 0 && st.st_dev == kept->second.device && st.st_ino == kept->second.inode) {
      return true;
    }
    // Another directory now stands at the root's path, or none. Its subdirectories rely on this
    // one check, so they go too, and the root is then tried afresh.
    DropBelow(root);
  }
  if (unkept_roots_.count(root) != 0) return false;
  if (KeepChain(root)) return true;
  // Tried once only: trying again at every path would cost more than the answers save.
  if (unkept_roots_.size() >= kDirectories) unkept_roots_.clear();
  unkept_roots_.insert(root);
  return false;
}

// nullopt means not remembered, so the directory must be searched; an Answer without a match is a
// remembered miss.
std::optional<ResolvedNames::Answer> ResolvedNames::Find(const std::string& dir, std::string_view name) {
  std::lock_guard lock(mutex_);
  auto kept = directories_.find(dir);
  if (kept == directories_.end()) return std::nullopt;
  auto asked = kept->second.asked.find(Upper(name));
  if (asked == kept->second.asked.end()) return std::nullopt;
  for (const Asked& one : asked->second) {
    if (one.name == name) return one.answer;
  }
  return std::nullopt;
}

void ResolvedNames::Remember(const std::string& dir, std::string_view name, const Answer& answer) {
  if (S_ISLNK(answer.mode)) return;
  std::lock_guard lock(mutex_);
  auto kept = directories_.find(dir);
  if (kept == directories_.end()) return;
  Directory& directory = kept->second;
  if (directory.answers >= kAnswersPerDirectory) {
    directory.asked.clear();
    directory.answers = 0;
  }
  std::vector<Asked>& spellings = directory.asked[Upper(name)];
  // "readme.txt" and "README.TXT" share one list but count as two answers; asking the same
  // spelling again replaces its answer and leaves the count alone.
  auto same = std::find_if(spellings.begin(), spellings.end(), [&](const Asked& one) { return one.name == name; });
  if (same != spellings.end()) {
    same->answer = answer;
  } else {
    spellings.push_back(Asked{std::string(name), answer});
    ++directory.answers;
  }
  // A refusal here is harmless: later Find and Remember calls for that subdirectory simply find
  // nothing kept.
  if (answer.match && S_ISDIR(answer.mode)) Keep(Join(dir, *answer.match), false);
}

ResolvedNames& KnownNames() {
  // Never destroyed: lookups may still run while the program ends.
  static ResolvedNames* names = new ResolvedNames();
  return *names;
}

}  // namespace rt::host
