// The DOS view: the drive map, the current drive and directories, and how DOS paths reach the host.
#include "runtime/dos_view.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/errors.h"
#include "runtime/host_files.h"
#include "runtime/resolved_names.h"
#include "runtime/strings.h"

namespace rt {
namespace {

// Drives are handled as indexes 0 to 25 into the drive map and the directory table, whose arrays
// in the header have this same length; -1 means no drive.
constexpr int kDrives = 26;

// Accepts either letter case and gives -1 for anything that is not a letter, so a caller must test
// the result before it indexes an array. 'c' gives 2.
int DriveIndex(char letter) {
  const char upper = UpperChar(letter);
  return upper >= 'A' && upper <= 'Z' ? upper - 'A' : -1;
}

char DriveLetter(int index) { return static_cast<char>('A' + index); }

// The names of a "/"-separated relative host path.
std::vector<std::string> HostNames(std::string_view relative) {
  // Empty names are skipped, so leading, doubled and trailing slashes do no harm: "/srv//bbs/"
  // gives "srv" and "bbs". DriveOfHost relies on this, because the rest it cuts off after a
  // drive's root still starts with a slash.
  std::vector<std::string> names;
  while (!relative.empty()) {
    const size_t slash = relative.find('/');
    if (slash != 0) names.emplace_back(relative.substr(0, slash));
    if (slash == std::string_view::npos) break;
    relative.remove_prefix(slash + 1);
  }
  return names;
}

// "FILE." is DOS's way of writing FILE; the dots of "." and ".." stay.
std::string_view WithoutTrailingDot(std::string_view name) {
  // The size and not-all-dots tests keep "." and ".." whole, since Parse compares against them
  // right after this call.
  if (name.size() > 1 && name.back() == '.' && name.find_first_not_of('.') != std::string_view::npos) {
    name.remove_suffix(1);
  }
  return name;
}

}  // namespace

DosView::DosView() { SetDrives({{'C', "/"}}); }

void DosView::Init(const Settings& settings) {
  std::vector<std::pair<char, std::string>> drives;
  for (int i = 0; i < kDrives; ++i) {
    const std::string value = std::string(Clip(settings.Lookup(std::string("DRIVE_") + DriveLetter(i))));
    if (!value.empty()) drives.emplace_back(DriveLetter(i), value);
  }
  if (drives.empty()) drives.emplace_back('C', "/");
  SetDrives(drives);
}

// The old map and every remembered directory are dropped first, because a directory is a list of
// names below a root that may now be another one. Entries with a bad letter or an empty directory
// are skipped, and a letter given twice keeps its last directory.
void DosView::SetDrives(const std::vector<std::pair<char, std::string>>& drives) {
  for (int i = 0; i < kDrives; ++i) {
    drives_[i].clear();
    current_dirs_[i].clear();
  }
  for (const auto& [letter, dir] : drives) {
    const int index = DriveIndex(letter);
    // Roots are stored in the same normalized, canonical form that DriveOfHost gives its paths;
    // its prefix test and its cut by root length depend on that.
    if (index >= 0 && !dir.empty()) drives_[index] = host::Canonical(host::Normalize(dir));
  }
  TakeHostCwd();
}

// A working directory inside a drive is adopted as it is. Outside every drive, the lowest mapped
// letter becomes current and the process itself is moved there, so that host and DOS view agree.
void DosView::TakeHostCwd() {
  current_drive_ = -1;
  if (std::optional<Parsed> here = DriveOfHost(host::Cwd())) {
    current_drive_ = here->drive;
    current_dirs_[here->drive] = here->components;
    return;
  }
  for (int i = 0; i < kDrives && current_drive_ < 0; ++i) {
    if (!drives_[i].empty()) current_drive_ = i;
  }
  if (current_drive_ < 0) {  // an empty map: fall back to C: as the host root
    drives_[2] = "/";
    current_drive_ = 2;
  }
  SyncHostCwd();
}

std::optional<DosView::Parsed> DosView::DriveOfHost(std::string_view host_path) const {
  const std::string path = host::Canonical(host::Normalize(host_path));
  int best = -1;
  for (int i = 0; i < kDrives; ++i) {
    const std::string& root = drives_[i];
    if (root.empty()) continue;
    // With C: on /srv and D: on /srv/dos, the path /srv/dos/files lies in both; the longer root
    // wins, which gives D: and the single name "files".
    if (host::Within(path, root) && (best < 0 || root.size() > drives_[best].size())) best = i;
  }
  if (best < 0) return std::nullopt;
  const std::string& root = drives_[best];
  return Parsed{best, HostNames(root == "/" ? std::string_view(path) : std::string_view(path).substr(root.size()))};
}

bool DosView::DriveExists(char letter) const {
  const int index = DriveIndex(letter);
  return index >= 0 && !drives_[index].empty();
}

std::string DosView::DriveDirectory(char letter) const {
  const int index = DriveIndex(letter);
  return index >= 0 ? drives_[index] : std::string();
}

bool DosView::DriveReady(char letter) const {
  // This check comes first because a character that is no letter has index -1, which the next line
  // must not use.
  if (!DriveExists(letter)) return false;
  const std::string& root = drives_[DriveIndex(letter)];
  return host::IsDirectory(root) && ::access(root.c_str(), R_OK | X_OK) == 0;
}

char DosView::CurrentDrive() const { return DriveLetter(current_drive_); }

bool DosView::SetCurrentDrive(char letter) {
  if (!DriveExists(letter)) {
    SetError(err::kDosBase + err::kInvalidDrive);
    return false;
  }
  // The drive is switched before the host is asked, as SyncHostCwd reads the current drive from
  // the object. If it fails, the old drive is put back and its error stays set.
  const int previous = current_drive_;
  current_drive_ = DriveIndex(letter);
  if (!SyncHostCwd()) {
    current_drive_ = previous;
    return false;
  }
  ClearError();
  return true;
}

std::string DosView::CurrentDirectory() const { return CurrentDirectory(CurrentDrive()); }

std::string DosView::CurrentDirectory(char letter) const {
  // A letter without a mapping still gives its root, such as "X:\", because its directory list is
  // empty; only a character that is no letter gives an empty string.
  const int index = DriveIndex(letter);
  if (index < 0) return {};
  return DosForm(Parsed{index, current_dirs_[index]});
}

std::optional<DosView::Parsed> DosView::DirectoryTarget(std::string_view path) const {
  std::optional<Parsed> parsed = Parse(path);
  std::optional<Location> where = parsed ? LocateParsed(*parsed) : std::nullopt;
  if (!where) {
    // Parse and LocateParsed leave plain DOS numbers such as 15 or 5, while a directory change
    // reports them as 315 or 305. The code must be read before anything else sets the error.
    SetError(err::kDosBase + ErrorCode());
    return std::nullopt;
  }
  if (!where->exists || !where->directory) {
    SetError(err::kDosPathNotFound);
    return std::nullopt;
  }
  // The names as the host spells them, so that the directory stays the same one.
  std::optional<Parsed> found = DriveOfHost(where->host);
  // Drives may nest: with C: on /srv and D: on /srv/dos, C:\DOS leads to a host path that
  // DriveOfHost assigns to D:. The parsed form is kept then, so that a change on C: stays on C:.
  if (found && found->drive == parsed->drive) return found;
  return parsed;
}

// The new state is written first because SyncHostCwd works from it, and both parts are restored
// when the host refuses. A target on a drive that is not current is only remembered: the host has
// one working directory, which belongs to the current drive.
bool DosView::MakeCurrent(const Parsed& target, bool switch_drive) {
  const int previous_drive = current_drive_;
  std::vector<std::string> previous_dir = current_dirs_[target.drive];
  current_dirs_[target.drive] = target.components;
  if (switch_drive) current_drive_ = target.drive;
  if (current_drive_ == target.drive && !SyncHostCwd()) {
    current_drive_ = previous_drive;
    current_dirs_[target.drive] = std::move(previous_dir);
    return false;
  }
  ClearError();
  return true;
}

bool DosView::ChangeDirectory(std::string_view path) {
  std::optional<Parsed> target = DirectoryTarget(path);
  return target && MakeCurrent(*target, false);
}

bool DosView::SetPath(std::string_view path) {
  path = Clip(path);
  // A bare "D:" only switches the drive and returns to the directory remembered for it.
  if (path.size() == 2 && path[1] == ':') return SetCurrentDrive(path[0]);
  std::optional<Parsed> target = DirectoryTarget(path);
  return target && MakeCurrent(*target, true);
}

bool DosView::SyncHostCwd() {
  std::optional<Location> where = LocateParsed(Parsed{current_drive_, current_dirs_[current_drive_]});
  if (!where) {
    SetError(err::kDosBase + ErrorCode());
    return false;
  }
  if (::chdir(where->host.c_str()) != 0) {
    // A missing directory is "path not found" here, not the "file not found" that CodeFromErrno
    // gives for ENOENT.
    const int code = errno == ENOENT ? err::kPathNotFound : CodeFromErrno(errno);
    // CodeFromErrno may already answer in the 300 range, so the base is added only below it:
    // EACCES gives 5 and becomes 305, while EIO is 329 and stays.
    SetError(code < err::kDosBase ? err::kDosBase + code : code);
    return false;
  }
  return true;
}

// Works on text alone, without a host call. With C: at \SRV\BBS, "C:..\X" starts from SRV, BBS,
// drops BBS and adds X, while "C:\X" starts from the root. An empty path, or just "C:", gives the
// drive's current directory.
std::optional<DosView::Parsed> DosView::Parse(std::string_view path) const {
  path = Clip(path);
  Parsed parsed;
  parsed.drive = current_drive_;
  if (path.size() >= 2 && path[1] == ':') {
    parsed.drive = DriveIndex(path[0]);
    path.remove_prefix(2);
  }
  if (parsed.drive < 0 || drives_[parsed.drive].empty()) {
    SetError(err::kInvalidDrive);
    return std::nullopt;
  }
  // Host calls take C strings and would stop at a NUL, thus reaching another path than the one
  // given.
  if (path.find('\0') != std::string_view::npos) {
    SetError(err::kPathNotFound);
    return std::nullopt;
  }
  const bool absolute = !path.empty() && (path.front() == '\\' || path.front() == '/');
  if (!absolute) parsed.components = current_dirs_[parsed.drive];
  while (!path.empty()) {
    const size_t sep = path.find_first_of("\\/");
    const std::string_view name = WithoutTrailingDot(path.substr(0, sep));
    path = sep == std::string_view::npos ? std::string_view() : path.substr(sep + 1);
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      // At a drive's root ".." stays there: no path leaves its drive.
      if (!parsed.components.empty()) parsed.components.pop_back();
      continue;
    }
    parsed.components.emplace_back(name);
  }
  return parsed;
}

// Walks down from the root one name at a time, replacing each by the host's spelling. After the
// first missing name nothing more is looked up and the rest is appended as written, so
// parent_exists stays true only if the last name alone is missing.
std::optional<DosView::Location> DosView::LocateParsed(const Parsed& parsed) const {
  const std::string& root = drives_[parsed.drive];
  host::ResolvedNames& known = host::KnownNames();
  // A kept root is a directory whose names are remembered, so most names cost no host call.
  const bool kept = known.Anchor(root);
  Location where;
  where.host = root;
  // A name found in the root proves the root is a directory, so it is looked at only when there is
  // no name or the first one is not found: one host call less for nearly every path.
  where.exists = kept || (parsed.components.empty() ? host::IsDirectory(root) : true);
  where.directory = where.exists;
  where.parent_exists = where.exists;
  // The root is canonical and the names hold no "..", so only a symbolic link on the way can
  // lead out of the drive: the host resolves the path only then.
  bool through_link = false;
  std::string deepest;
  for (const std::string& name : parsed.components) {
    where.parent_exists = where.exists && where.directory;
    host::ResolvedNames::Answer answer;
    if (where.parent_exists) {
      if (std::optional<host::ResolvedNames::Answer> known_answer = kept ? known.Find(where.host, name) : std::nullopt) {
        answer = *known_answer;
      } else {
        answer.match = host::MatchEntry(where.host, name, &answer.mode);
        // Misses are handed over as well as hits, so code that creates or removes entries has to
        // keep these remembered names in step.
        if (kept) known.Remember(where.host, name, answer);
      }
    }
    // The root was assumed to exist, and a miss directly below it may mean that the root itself is
    // missing, so it is checked now.
    if (!answer.match && where.host == root && !kept) where.parent_exists = host::IsDirectory(root);
    where.exists = answer.match.has_value();
    where.host = host::Join(where.host, answer.match ? *answer.match : name);
    where.directory = false;
    if (!where.exists) continue;
    // The last entry that exists is what the link check resolves, since the names after it have
    // nothing on the host to resolve.
    deepest = where.host;
    if (S_ISLNK(answer.mode)) {
      through_link = true;
      where.directory = host::IsDirectory(where.host);
    } else {
      where.directory = S_ISDIR(answer.mode);
    }
  }
  // With C: on /srv/dos and a link C:\OUT to /etc, C:\OUT\X is refused with error 5, even if X
  // does not exist. A link whose target stays below the root passes.
  if (through_link && !host::Within(host::Canonical(deepest), root)) {
    SetError(err::kAccessDenied);
    return std::nullopt;
  }
  return where;
}

std::string DosView::DosForm(const Parsed& parsed) const {
  std::string out{DriveLetter(parsed.drive), ':'};
  for (const std::string& name : parsed.components) {
    out.push_back('\\');
    out += Upper(name);
  }
  // Only a root ends in a backslash: no names give "C:\", the names srv and bbs give "C:\SRV\BBS".
  if (parsed.components.empty()) out.push_back('\\');
  return out;
}

std::optional<DosView::Location> DosView::Locate(std::string_view path) const {
  std::optional<Parsed> parsed = Parse(path);
  if (!parsed) return std::nullopt;
  return LocateParsed(*parsed);
}

std::optional<std::string> DosView::FullPath(std::string_view path) const {
  std::optional<Parsed> parsed = Parse(path);
  if (!parsed) return std::nullopt;
  return DosForm(*parsed);
}

std::optional<std::string> DosView::HostPath(std::string_view path) const {
  std::optional<Location> where = Locate(path);
  if (!where) return std::nullopt;
  return where->host;
}

std::optional<std::string> DosView::DosPathOfHost(std::string_view host_path) const {
  std::optional<Parsed> found = DriveOfHost(host_path);
  if (!found) return std::nullopt;
  return DosForm(*found);
}

DosView& Dos() {
  // Never destroyed: file objects with static lifetime may still use it while the program ends.
  static DosView* view = new DosView();
  return *view;
}

}  // namespace rt
