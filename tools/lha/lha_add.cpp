// lha's "A" command: stored members appended to a new or existing archive.
#include "tools/lha/lha_add.h"

#include <sys/stat.h>

#include <fstream>
#include <limits>
#include <sstream>

#include "runtime/strings.h"
#include "tools/common/add_selection.h"
#include "tools/common/safe_output.h"
#include "tools/common/tool_start.h"
#include "tools/common/lha_members.h"
#include "tools/common/lha_stored_member.h"

namespace lha {
namespace {

// Adds files by building a complete new archive. The old archive is read whole and listed as
// members, which are byte ranges in it, and each file that can be read is turned into a stored
// member. Then the old ranges that are kept, the new members and an end marker are written in that
// order. The member offsets refer to old_archive, so its bytes must not change before the writing
// is done.
std::optional<std::string> ReadWholeFile(const std::string& host_path) {
  std::ifstream in(host_path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(bytes).str();
}

// A symbolic link that points nowhere counts as existing, so Add then stops with a read error
// instead of starting a new archive.
bool Exists(const std::string& host_path) {
  struct stat st {};
  return ::lstat(host_path.c_str(), &st) == 0;
}

// The whole member path is compared, without regard to case, so a member "SUB\A.TXT" is not
// replaced by a file "A.TXT".
bool Replaced(const Member& member, const std::vector<rt::DirEntry>& files) {
  for (const rt::DirEntry& file : files)
    if (rt::EqualsNoCase(member.path, file.name)) return true;
  return false;
}

}  // namespace

int Add(const tool::ToolCommand& command) {
  int failure_code = 0;
  std::optional<std::string> host = tool::ArchiveToAddTo(command, failure_code);
  if (!host) return failure_code;
  std::string old_archive;
  std::vector<Member> members;
  if (Exists(*host)) {
    std::optional<std::string> bytes = ReadWholeFile(*host);
    std::string problem;
    std::optional<std::vector<Member>> listed = bytes ? ListMembers(*bytes, problem) : std::nullopt;
    // Stops before any output is begun when the old archive cannot be read or listed.
    if (!listed) {
      tool::Complain("cannot add to " + command.archive + ": " + (bytes ? problem : "it cannot be read"));
      return tool::exit_code::kBadArchive;
    }
    old_archive = std::move(*bytes);
    members = std::move(*listed);
  }
  std::vector<rt::DirEntry> files = tool::FilesToAdd(command.names, *host);
  std::string added;
  std::vector<rt::DirEntry> taken;
  for (const rt::DirEntry& file : files) {
    std::optional<std::string> data = ReadWholeFile(file.host_path);
    // The size has to fit in 32 bits, at most 4294967295 bytes. A file that does not fit is
    // reported and the others are still added.
    if (!data || data->size() > std::numeric_limits<uint32_t>::max()) {
      tool::Complain("cannot add " + file.name + (data ? ": larger than 4 GB" : ": cannot be read"));
      continue;
    }
    added += StoredMember(file.name, *data, file.date, file.time);
    taken.push_back(file);
    tool::Inform("  Adding: " + file.name);
  }
  if (taken.empty()) return tool::exit_code::kNothingDone;

  // The new archive is written beside the old one and renamed over it, so a failure leaves the
  // old archive as it was; members of an added name are left out, so the new one replaces them.
  tool::SafeOutput out;
  bool written = out.Begin(*host);
  for (const Member& member : members) {
    // Compares with taken and not with files, so a file that could not be read leaves its old
    // member in the archive.
    if (written && !Replaced(member, taken))
      written = out.Write(old_archive.data() + member.start, member.end - member.start);
  }
  // An LHA archive ends with a zero byte where the next header would begin.
  const char end_marker = '\0';
  written = written && out.Write(added.data(), added.size()) && out.Write(&end_marker, 1);
  if (!written || out.Finish(true) != tool::SafeOutput::Result::kDone) {
    tool::Complain(out.Problem());
    return tool::exit_code::kWriteFailed;
  }
  return tool::exit_code::kDone;
}

}  // namespace lha
