// Remembered answers of case-insensitive name lookups, kept true by change notices of their directories.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "runtime/dir_watches.h"

namespace rt::host {

// The DOS view resolves every path name by name from its drive's root. A long-lived process asks
// the same few directories again and again, so the answers are remembered per directory and
// forgotten as soon as a change notice names a name equal to the one asked ignoring letter case
// (an answer depends on no other names). A directory's answers are kept only while its path
// provably leads to the directory watched: every directory from "/" down to it is watched, and a
// notice of its name in its parent forgets it and everything below. Where an ancestor of a
// drive's root cannot be watched, the root's identity is checked once per path instead.
class ResolvedNames {
 public:
  struct Answer {
    std::optional<std::string> match;  // the host spelling (MatchEntry's answer)
    mode_t mode = 0;                   // its lstat() mode
  };
  static constexpr size_t kDirectories = 64;          // further directories are not kept
  static constexpr size_t kAnswersPerDirectory = 1 << 14;  // then the directory starts afresh

  ResolvedNames() = default;
  ResolvedNames(const ResolvedNames&) = delete;
  ResolvedNames& operator=(const ResolvedNames&) = delete;

  // Starts keeping answers; before, nothing is kept (a short-lived process gains nothing).
  void UseWatches();
  // Forgets every answer and keeps none from now on, leaving no watch behind (tests).
  void StopWatches();
  // Takes the notices so far and makes sure that a drive's root (an absolute canonical path) is
  // kept. False when its answers cannot be kept: not started, not a directory, not watchable.
  bool Anchor(const std::string& root);
  // The remembered answer for name in dir (a directory reached from an anchored root).
  std::optional<Answer> Find(const std::string& dir, std::string_view name);
  // Remembers an answer found by MatchEntry in dir after the last Anchor; an answer that is a
  // directory gets its own answers kept from then on. Symbolic links are never remembered: what
  // they lead to changes without a notice in their directory.
  void Remember(const std::string& dir, std::string_view name, const Answer& answer);
  // Directories whose answers are kept (tests).
  size_t Directories() const;

 private:
  struct Asked {
    std::string name;  // as asked, as the exact spelling wins
    Answer answer;
  };
  struct Directory {
    int watch = -1;
    bool identity_checked = false;  // an anchor whose ancestors are not all watched
    dev_t device = 0;
    ino_t inode = 0;
    size_t answers = 0;
    std::unordered_map<std::string, std::vector<Asked>> asked;  // by upper-case name
  };

  void FollowChanges();
  void Apply(const DirWatches::Change& change);
  // Opens and watches dir; false (nothing kept) when it is not a directory or not watchable.
  bool Keep(const std::string& dir, bool identity_checked);
  bool KeepChain(const std::string& root);
  void DropBelow(const std::string& dir);  // dir and every kept directory below it
  void DropAll();

  mutable std::mutex mutex_;
  std::unordered_map<std::string, Directory> directories_;       // by host path
  std::unordered_map<int, std::vector<std::string>> paths_;      // watch -> the paths it keeps
  std::unordered_set<std::string> unkept_roots_;                 // roots that could not be kept
  std::unique_ptr<DirWatches> watches_;  // while answers are kept
};

// The process's remembered answers, used by the DOS view; nothing kept until UseWatches.
ResolvedNames& KnownNames();

}  // namespace rt::host
