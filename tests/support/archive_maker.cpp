// Test helper: real ZIP and ARJ archives made by Info-ZIP's zip and Debian's arj, and stored LHA archives.
#include "tests/support/archive_maker.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "tests/support/host_command.h"
#include "tests/support/host_time.h"
#include "tools/common/lha_stored_member.h"

namespace kvtest {
namespace {

namespace fs = std::filesystem;

// Builds archives with fixed stamps, so that tests can rely on sizes and dates. MakeArchive writes
// LHA bytes itself, but for ZIP and ARJ it stages the members as dated files, runs the host packer
// over them and moves the result out. MakeZipOfZeros instead lets libzip pull its data through
// ReadZeros, so the zeros are never held in memory as a whole.
constexpr int kYear = 1995, kMonth = 1, kDay = 5, kHour = 13, kMinute = 7;
// Ties the header's packed constants to these parts: the date is 15 * 512 + 32 + 5 = 7717, the
// time 13 * 2048 + 7 * 32 = 26848.
static_assert(kArchiveDosDate == (((kYear - 1980) << 9) | (kMonth << 5) | kDay) &&
              kArchiveDosTime == ((kHour << 11) | (kMinute << 5)));

// Allocated by MakeZipOfZeros and deleted by ZIP_SOURCE_FREE; given never exceeds size.
struct ZeroSource {
  uint64_t size = 0;
  uint64_t given = 0;
};

zip_int64_t ReadZeros(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* zeros = static_cast<ZeroSource*>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN:
      zeros->given = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      // A size of 10000 read in blocks of 8192 gives 8192, 1808 and then 0, which libzip takes as
      // the end of the data.
      const uint64_t n = std::min<uint64_t>(length, zeros->size - zeros->given);
      std::memset(data, 0, n);
      zeros->given += n;
      return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_STAT: {
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      st->size = zeros->size;
      st->valid |= ZIP_STAT_SIZE;
      return 0;
    }
    case ZIP_SOURCE_FREE:
      delete zeros;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      return 0;
  }
}

}  // namespace

bool MakeZipOfZeros(const std::string& host_path, const std::string& name, uint64_t size) {
  int error = 0;
  zip_t* archive = zip_open(host_path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) return false;
  zip_source_t* source = zip_source_function(archive, ReadZeros, new ZeroSource{size, 0});
  const zip_int64_t index = source ? zip_file_add(archive, name.c_str(), source, 0) : -1;
  if (index < 0) {
    // zip_file_add takes over the source only when it succeeds; freeing it here also deletes the
    // ZeroSource.
    if (source) zip_source_free(source);
    zip_discard(archive);
    return false;
  }
  zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
  // The source is read and the file written only now, so a full disk shows up in this result.
  return zip_close(archive) == 0;
}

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
    for (const auto& [name, content] : members) bytes += lha::StoredMember(name, content, kArchiveDosDate, kArchiveDosTime);
    // A zero header size marks the end of an LHA archive.
    bytes += '\0';
    drives.WriteFile(letter, relative, bytes);
  } else {
    const std::string staging = drives.Host(letter, "PACKING");
    // A pack.zip left by an earlier run would be added to, not replaced.
    fs::remove_all(staging);
    drives.MakeDir(letter, "PACKING");
    std::string names;
    for (const auto& [name, content] : members) {
      drives.WriteFile(letter, "PACKING/" + name, content);
      // The packers copy the file's time into the member header, so it must be set before they
      // run.
      SetHostTime(staging + "/" + name, ArchiveTime());
      names += " '" + name + "'";
    }
    const bool zip = packer == Packer::kZip;
    const std::string command = zip ? "zip -0 -X -q pack.zip" + names : "arj a -m0 -y pack.arj" + names;
    const bool packed = RunIn(staging, command) == 0;
    // The archive lies inside the staging directory and has to leave it before that is removed.
    if (packed) fs::rename(staging + (zip ? "/pack.zip" : "/pack.arj"), target);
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
  // Unlike the copies above, this throws when BIN/arj already exists.
  fs::create_symlink("/usr/bin/arj", drives.Host(letter, "BIN/arj"));
  return true;
}

}  // namespace kvtest
