// Test helper: real ZIP and ARJ archives made by Info-ZIP's zip and Debian's arj, and stored LHA archives.
#include "tests/support/archive_maker.h"

#include <filesystem>

#include "tests/support/host_command.h"
#include "tests/support/host_time.h"
#include "tools/common/lha_stored_member.h"

namespace kvtest {
namespace {

namespace fs = std::filesystem;

// Makes archives with a fixed date and content, and fills a drive's BIN directory with the
// programs that handle them. LHA archives are put together in memory with the packed DOS date
// below; ZIP and ARJ members are first written to a staging directory, dated there and packed by a
// host command. Both ways end by giving the archive itself the same time.
constexpr int kYear = 1995, kMonth = 1, kDay = 5, kHour = 13, kMinute = 7;
// Year since 1980, month and day in 7, 4 and 5 bits: 15 * 512 + 1 * 32 + 5 = 7717.
constexpr uint16_t kDosDate = ((kYear - 1980) << 9) | (kMonth << 5) | kDay;
// Hours sit above 6 bits of minutes and 5 bits of two-second steps, here zero: 13 * 2048 + 7 * 32
// = 26848.
constexpr uint16_t kDosTime = (kHour << 11) | (kMinute << 5);

}  // namespace

std::string DosText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::time_t ArchiveTime() { return LocalTimeOf(kYear, kMonth, kDay, kHour, kMinute); }

bool MakeArchive(const TempDrives& drives, char letter, const std::string& relative, Packer packer,
                 const ArchiveMembers& members) {
  const std::string target = drives.Host(letter, relative);
  if (packer == Packer::kLha) {
    std::string bytes;
    for (const auto& [name, content] : members) bytes += lha::StoredMember(name, content, kDosDate, kDosTime);
    // A zero byte where the next header would start marks the end of an LHA archive.
    bytes += '\0';
    drives.WriteFile(letter, relative, bytes);
  } else {
    const std::string staging = drives.Host(letter, "PACKING");
    // Starts from an empty directory, since both packers would add to a pack file already there.
    fs::remove_all(staging);
    drives.MakeDir(letter, "PACKING");
    std::string names;
    for (const auto& [name, content] : members) {
      drives.WriteFile(letter, "PACKING/" + name, content);
      // Must come before packing: the packers store the time they find on the file.
      SetHostTime(staging + "/" + name, ArchiveTime());
      names += " '" + name + "'";
    }
    const bool zip = packer == Packer::kZip;
    const std::string command = zip ? "zip -0 -X -q pack.zip" + names : "arj a -m0 -y pack.arj" + names;
    const bool packed = RunIn(staging, command) == 0;
    if (packed) fs::rename(staging + (zip ? "/pack.zip" : "/pack.arj"), target);
    // Runs after the rename, so only the staging copies go, and before the failure return, so they
    // go then too.
    fs::remove_all(staging);
    if (!packed) return false;
  }
  return SetHostTime(target, ArchiveTime());
}

bool InstallPrograms(const TempDrives& drives, char letter) {
  drives.MakeDir(letter, "BIN");
  for (const char* tool : {"pkzip", "pkunzip", "lha", "kvcmd"}) {
    const std::string built = std::string(KV_BINARY_DIR) + "/tools/" + tool;
    if (!fs::exists(built)) return false;
    fs::copy_file(built, drives.Host(letter, std::string("BIN/") + tool), fs::copy_options::overwrite_existing);
  }
  fs::create_symlink("/usr/bin/arj", drives.Host(letter, "BIN/arj"));
  return true;
}

}  // namespace kvtest
