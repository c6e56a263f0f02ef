// The DOS view: drive letters mapped to host directories, current directories, 8.3 names and searches.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/settings.h"

namespace rt {

namespace attr {
constexpr uint8_t kReadOnly = 0x01;
constexpr uint8_t kHidden = 0x02;
constexpr uint8_t kSystem = 0x04;
constexpr uint8_t kVolume = 0x08;
constexpr uint8_t kDirectory = 0x10;
constexpr uint8_t kArchive = 0x20;
}  // namespace attr

struct DirEntry {
  std::string name;       // upper-case 8.3 name as DOS shows it
  uint64_t size = 0;
  uint16_t date = 0;      // DOS packed date of the host modification time (local time)
  uint16_t time = 0;      // DOS packed time
  uint8_t attributes = 0;
  std::string host_path;  // the host file it stands for
};

// DOS wildcard match of an 8.3 name against an 8.3 pattern ("*.*" also matches names without extension).
bool WildcardMatch(std::string_view pattern, std::string_view name);

// Find first / find next over one pattern such as "C:\FILES\*.ZIP".
// Without attr::kDirectory only files come back; hidden and system entries only when asked for.
class DirSearch {
 public:
  // False with error 18 when nothing matches, 3 when the directory is missing, 15 for an unknown drive.
  bool First(std::string_view pattern, uint8_t attributes = 0);
  bool Next();                                                  // false + error 18 at the end
  const DirEntry& Entry() const { return entries_[index_]; }  // after a First or Next that succeeded

 private:
  std::vector<DirEntry> entries_;
  size_t index_ = 0;
};

// The files of a host directory that no directory search shows: names DOS cannot spell (too long,
// blanks, ...) and a second name differing from a shown one only in letter case; hidden (".")
// names aside. Sorted; empty when the directory cannot be read.
std::vector<std::string> UnshownHostNames(const std::string& host_directory);

class DosView {
 public:
  DosView();  // C: is "/" until Init or SetDrives
  // Reads DRIVE_A .. DRIVE_Z from the settings (none: C: is "/") and takes the host working
  // directory as the current drive and directory.
  void Init(const Settings& settings);
  // Replaces the whole map (tests); then the current drive/directory are taken from the host cwd again.
  void SetDrives(const std::vector<std::pair<char, std::string>>& drives);

  bool DriveExists(char letter) const;
  // The host directory a drive letter is mapped to ("" when unmapped).
  std::string DriveDirectory(char letter) const;
  bool DriveReady(char letter) const;
  char CurrentDrive() const;
  bool SetCurrentDrive(char letter);
  // "C:\SRV\BBS"; a root is "C:\".
  std::string CurrentDirectory() const;
  std::string CurrentDirectory(char letter) const;
  // DOS CD: changes the current directory of the path's drive (not the current drive).
  bool ChangeDirectory(std::string_view path);
  // Changes the current drive and its directory, as a program's "set path" does.
  bool SetPath(std::string_view path);

  // The full DOS path of a path ("..\X" against the current directory); nullopt for an unknown drive.
  std::optional<std::string> FullPath(std::string_view path) const;
  // The host path: existing components matched case-insensitively (exact match first); components
  // that do not exist yet are kept as written, so a file is created as given.
  std::optional<std::string> HostPath(std::string_view path) const;
  // The DOS path of a host path (the drive whose host directory is the longest prefix).
  std::optional<std::string> DosPathOfHost(std::string_view host_path) const;

  // Where a DOS path leads on the host, for the file layers: nullopt with the error set (15 unknown
  // drive, 3 a bad path, 5 a path that a symbolic link leads out of its drive).
  struct Location {
    std::string host;            // host path; a missing last component as written
    bool exists = false;         // the host entry exists
    bool parent_exists = false;  // the directory that holds it exists
    bool directory = false;      // the entry is a directory (also one a symbolic link leads to)
  };
  std::optional<Location> Locate(std::string_view path) const;

  bool Exists(std::string_view path) const;
  bool MakeDirectory(std::string_view path);
  bool RemoveDirectory(std::string_view path);
  bool RemoveFile(std::string_view path);
  // Never replaces an existing file, also one differing in letter case; fails across drives.
  bool Rename(std::string_view from, std::string_view to);
  // Rename that also moves a file to another drive; a file the host cannot rename (another file
  // system) is copied byte for byte and synced, then removed, and any failure leaves it in place.
  bool Move(std::string_view from, std::string_view to);
  // A byte-exact copy that replaces the target.
  bool Copy(std::string_view from, std::string_view to);

  // 8.3 components, characters DOS allows, no blank, no wildcard; the disk is not touched.
  static bool WellFormedPath(std::string_view path);

  // The PATH setting as DOS directories; a host-form value ("/usr/bin:/bin", told by its leading
  // "/") is translated through the drive map, leaving out directories that no drive holds.
  std::vector<std::string> PathDirectories(std::string_view path_setting) const;
  // The PATH setting's directories in order, as PathDirectories but keeping the existing host
  // directories of a host-form value that no drive holds: programs there are found all the same,
  // by their host path, so that mapping a drive never hides the archivers. One of the two is set.
  struct SearchDirectory { std::string dos; std::string host; };
  std::vector<SearchDirectory> SearchDirectories(std::string_view path_setting) const;
  // "C:\DOS;C:\UTIL" for a PATH setting in either form.
  std::string DosPathList(std::string_view path_setting) const;
  // A DOS program name (NAME, NAME.EXE, NAME.COM finding a host executable NAME in any case;
  // NAME.BAT a batch file), in a directory or searched on the PATH when bare.
  struct Program { std::string host_path; bool is_batch = false; };
  std::optional<Program> ResolveProgram(std::string_view name, std::string_view path_setting) const;
  // The file in a host directory that no drive holds that DOS would run for the name (see
  // ResolveProgram), under its host name as asked, in upper or in lower case ("arj" for ARJ.EXE).
  std::optional<Program> ProgramIn(const std::string& host_dir, std::string_view name) const;

 private:
  struct Parsed {
    int drive = 0;                        // 0 = A:
    std::vector<std::string> components;  // from the drive's root, "." and ".." applied
  };
  std::optional<Parsed> Parse(std::string_view path) const;  // error 15 / 3 when nullopt
  std::optional<Location> LocateParsed(const Parsed& parsed) const;
  bool Relocate(std::string_view from, std::string_view to, bool across_drives);
  std::string DosForm(const Parsed& parsed) const;
  // An existing directory to make current, spelled as on the host; nullopt with 303/305/315.
  std::optional<Parsed> DirectoryTarget(std::string_view path) const;
  bool MakeCurrent(const Parsed& target, bool switch_drive);
  // Makes the host working directory the current DOS directory; false with the error set.
  bool SyncHostCwd();
  void TakeHostCwd();
  // The drive holding a host path (longest host directory) and the path's names below it.
  std::optional<Parsed> DriveOfHost(std::string_view host_path) const;

  std::array<std::string, 26> drives_;                     // host directory per letter, "" = unmapped
  std::array<std::vector<std::string>, 26> current_dirs_;  // host names from the drive's root
  int current_drive_ = 2;                                  // C:
};

// The process's DOS view, set up once by the program's entry point.
DosView& Dos();

}  // namespace rt
