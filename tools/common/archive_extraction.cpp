// Extraction of the selected entries of an archive that libarchive reads, by the rules of ExtractionRun.
#include "tools/common/archive_extraction.h"

#include <archive_entry.h>

#include <memory>
#include <string>

#include "tools/common/extraction_run.h"
#include "tools/common/tool_paths.h"
#include "tools/common/tool_start.h"

namespace tool {
namespace {

using ArchiveReader = std::unique_ptr<archive, decltype(&archive_read_free)>;

std::string Reason(archive* reader) {
  const char* why = archive_error_string(reader);
  return why ? std::string(": ") + why : std::string();
}

// An entry that cannot be read (a compression method or encryption that libarchive does not know,
// a CRC error) is reported with libarchive's reason. An entry whose first block libarchive refuses
// goes to decode_otherwise first, which says whether it copied the entry.
template <typename DecodeOtherwise>
bool CopyEntry(archive* reader, SafeOutput& out, const DecodeOtherwise& decode_otherwise) {
  const void* block = nullptr;
  size_t size = 0;
  la_int64_t offset = 0;
  bool first_block = true;
  int status;
  while ((status = archive_read_data_block(reader, &block, &size, &offset)) == ARCHIVE_OK) {
    first_block = false;
    if (!out.Write(block, size)) return true;  // the output reports its own failure
  }
  if (status == ARCHIVE_EOF) return true;
  if (first_block && status != ARCHIVE_FATAL && decode_otherwise()) return true;
  Complain("cannot read entry" + Reason(reader));
  return false;
}

}  // namespace

int ExtractArchive(const ToolCommand& command, int (*enable_format)(archive*), OtherDecoder other_decoder) {
  std::optional<std::string> host = ToHostPath(command.archive);
  ArchiveReader reader(archive_read_new(), archive_read_free);
  enable_format(reader.get());
  if (!host || archive_read_open_filename(reader.get(), host->c_str(), 65536) != ARCHIVE_OK) {
    Complain("cannot open archive " + command.archive + (host ? Reason(reader.get()) : std::string()));
    return exit_code::kBadArchive;
  }
  EntrySelector selector(command.names);
  ExtractionRun run(selector, command.overwrite);
  archive_entry* entry = nullptr;
  int status;
  while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK || status == ARCHIVE_WARN) {
    const char* name = archive_entry_pathname(entry);
    if (name == nullptr) continue;
    ArchiveEntry member;
    member.stored_name = name;
    member.regular_file = archive_entry_filetype(entry) == AE_IFREG;
    member.modified = archive_entry_mtime(entry);
    if (archive_entry_size_is_set(entry)) member.size = static_cast<uint64_t>(archive_entry_size(entry));
    const bool decodable_otherwise = other_decoder != nullptr && archive_entry_is_encrypted(entry) == 0;
    run.Offer(member, [&](SafeOutput& out) {
      return CopyEntry(reader.get(), out,
                       [&] { return decodable_otherwise && other_decoder(*host, member.stored_name, out); });
    });
  }
  if (status != ARCHIVE_EOF) run.NoteDamage("damaged archive " + command.archive + Reason(reader.get()));
  return run.ExitCode();
}

}  // namespace tool
