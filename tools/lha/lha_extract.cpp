// lha's "E" command: extracting members with libarchive into the current directory.
#include "tools/lha/lha_extract.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>

#include "tools/common/extraction_run.h"
#include "tools/common/tool_paths.h"
#include "tools/common/tool_start.h"

namespace lha {
namespace {

using ArchiveReader = std::unique_ptr<archive, decltype(&archive_read_free)>;

// The result tells whether the archive could be read, not whether the output was written.
// archive_read_data returns 0 at the end of the member and a negative value on an error.
bool CopyMember(archive* reader, tool::SafeOutput& out) {
  char buffer[65536];
  la_ssize_t n;
  while ((n = archive_read_data(reader, buffer, sizeof buffer)) > 0) {
    if (!out.Write(buffer, static_cast<size_t>(n))) return true;  // the output reports its own failure
  }
  if (n == 0) return true;
  // libarchive may have no text for an error and then returns null, which must not be appended to
  // a string.
  const char* why = archive_error_string(reader);
  tool::Complain(std::string("cannot read member") + (why ? std::string(": ") + why : std::string()));
  return false;
}

}  // namespace

int Extract(const tool::ToolCommand& command) {
  std::optional<std::string> host = tool::ToHostPath(command.archive);
  // The deleter frees the reader on every return below, also when the open fails.
  ArchiveReader reader(archive_read_new(), archive_read_free);
  archive_read_support_format_lha(reader.get());
  // host is tested first, since without a path there is nothing to open and no libarchive error to
  // show.
  if (!host || archive_read_open_filename(reader.get(), host->c_str(), 65536) != ARCHIVE_OK) {
    tool::Complain("cannot open archive " + command.archive +
                   (host ? std::string(": ") + archive_error_string(reader.get()) : std::string()));
    return tool::exit_code::kBadArchive;
  }
  tool::EntrySelector selector(command.names);
  tool::ExtractionRun run(selector, command.overwrite);
  archive_entry* entry = nullptr;
  int status;
  // ARCHIVE_WARN still delivers a usable entry; any other status except ARCHIVE_OK ends the loop.
  while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK || status == ARCHIVE_WARN) {
    const char* name = archive_entry_pathname(entry);
    if (name == nullptr) continue;
    tool::ArchiveEntry member;
    member.stored_name = name;
    member.regular_file = archive_entry_filetype(entry) == AE_IFREG;
    member.modified = archive_entry_mtime(entry);
    // The callback reads from the reader's current entry, so it is valid only until the next
    // header is read.
    run.Offer(member, [&](tool::SafeOutput& out) { return CopyMember(reader.get(), out); });
  }
  // Tells a regular end from a header that could not be read.
  if (status != ARCHIVE_EOF) {
    const char* why = archive_error_string(reader.get());
    run.NoteDamage("damaged archive " + command.archive + (why ? std::string(": ") + why : std::string()));
  }
  return run.ExitCode();
}

}  // namespace lha
