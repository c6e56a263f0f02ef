// Test helper: temporary host directories mapped as DOS drives, removed again afterwards.
#include "tests/support/temp_drives.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "runtime/dos_view.h"
#include "tests/support/host_file.h"

namespace kvtest {
namespace fs = std::filesystem;

// Maps fresh temporary directories as DOS drives for the lifetime of the object. The constructor
// saves the host working directory and the old drive map before it replaces the map, and the
// destructor restores both before it deletes anything. letters_ and roots_ run in parallel, so
// Root finds a drive's directory by its letter's position, and the file helpers all reach the host
// through Host, which builds on Root.
TempDrives::TempDrives(std::string_view letters) : letters_(letters) {
  std::error_code ec;
  previous_cwd_ = fs::current_path(ec).string();
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string dir = rt::Dos().DriveDirectory(letter);
    if (!dir.empty()) previous_map_.emplace_back(letter, dir);
  }
  std::vector<std::pair<char, std::string>> map;
  for (char letter : letters_) {
    std::string pattern = (fs::temp_directory_path() / "kv_drive_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    ::chmod(pattern.c_str(), 0755);  // tests that drop privileges still reach it
    roots_.push_back(fs::canonical(pattern).string());
    map.emplace_back(letter, roots_.back());
  }
  rt::Dos().SetDrives(map);
  rt::Dos().SetPath(std::string(1, letters_[0]) + ":\\");
}

TempDrives::~TempDrives() {
  // The process may still stand inside a directory about to be removed, so it moves out first, to
  // the root if the old directory is gone.
  if (!previous_cwd_.empty() && ::chdir(previous_cwd_.c_str()) != 0) ::chdir("/");
  rt::Dos().SetDrives(previous_map_);
  for (const std::string& root : roots_) {
    std::error_code ec;
    // Tests may leave read-only directories behind; make them removable first.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      // Owner rights are added before the iterator steps on, so it can then enter a directory that
      // was unreadable.
      if (it->is_directory(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(root, ec);
  }
}

const std::string& TempDrives::Root(char letter) const {
  // Only the argument is upper-cased: 'd' finds the second root of "CD", while a letter given to
  // the constructor in lower case would not be found.
  const size_t at = letters_.find(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
  if (at == std::string::npos) throw std::out_of_range("drive not mapped by this helper");
  return roots_[at];
}

std::string TempDrives::Host(char letter, std::string_view relative) const {
  return relative.empty() ? Root(letter) : Root(letter) + "/" + std::string(relative);
}

void TempDrives::WriteFile(char letter, std::string_view relative, std::string_view bytes) const {
  const fs::path path = Host(letter, relative);
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void TempDrives::MakeDir(char letter, std::string_view relative) const { fs::create_directories(Host(letter, relative)); }

std::string TempDrives::ReadFile(char letter, std::string_view relative) const {
  return ReadHostFile(Host(letter, relative));
}

bool TempDrives::HostExists(char letter, std::string_view relative) const {
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link counts as existing.
  return fs::exists(fs::symlink_status(Host(letter, relative), ec));
}

}  // namespace kvtest
