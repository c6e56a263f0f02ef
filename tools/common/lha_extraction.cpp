// Extraction of the selected members of an LHA/LZH archive, decoded by liblhasa, by the rules of ExtractionRun.
#include "tools/common/lha_extraction.h"

#include <fcntl.h>
#include <lhasa.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "tools/common/extraction_run.h"
#include "tools/common/lha_stored_member.h"
#include "tools/common/tool_paths.h"
#include "tools/common/tool_start.h"

namespace tool {
namespace {

constexpr size_t kBlockSize = 65536;

// The archive file as liblhasa's input stream. liblhasa asks for a few bytes at a time, so reads
// go through a block buffer. It returns no header both at the end of the archive and at a damaged
// header; the first byte where a header was due tells them apart (none, or the 0 end marker, ends
// the archive).
struct ArchiveStream {
  int fd = -1;
  char buffer[kBlockSize];
  size_t begin = 0;
  size_t end = 0;
  bool header_due = false;
  int header_first_byte = -1;  // -1: the end of the file
  bool read_failed = false;

  ~ArchiveStream() {
    if (fd >= 0) ::close(fd);
  }

  bool Refill() {
    ssize_t n;
    do n = ::read(fd, buffer, sizeof buffer);
    while (n < 0 && errno == EINTR);
    if (n < 0) read_failed = true;
    begin = 0;
    end = n > 0 ? static_cast<size_t>(n) : 0;
    return end > 0;
  }
};

int ReadStream(void* handle, void* target, size_t length) {
  ArchiveStream& in = *static_cast<ArchiveStream*>(handle);
  char* out = static_cast<char*>(target);
  size_t done = 0;
  while (done < length && (in.begin < in.end || in.Refill())) {
    size_t take = std::min(length - done, in.end - in.begin);
    std::memcpy(out + done, in.buffer + in.begin, take);
    in.begin += take;
    done += take;
  }
  if (in.header_due) {
    in.header_due = false;
    in.header_first_byte = done > 0 ? static_cast<uint8_t>(out[0]) : -1;
  }
  return in.read_failed ? -1 : static_cast<int>(done);
}

int SkipStream(void* handle, size_t length) {
  ArchiveStream& in = *static_cast<ArchiveStream*>(handle);
  size_t buffered = in.end - in.begin;
  if (length <= buffered) {
    in.begin += length;
    return 1;
  }
  in.begin = in.end;
  return ::lseek(in.fd, static_cast<off_t>(length - buffered), SEEK_CUR) >= 0;
}

void CloseStream(void*) {}

const LHAInputStreamType kStreamType = {ReadStream, SkipStream, CloseStream};

using InputStream = std::unique_ptr<LHAInputStream, decltype(&lha_input_stream_free)>;
using Reader = std::unique_ptr<LHAReader, decltype(&lha_reader_free)>;

std::string StoredName(const LHAFileHeader& header) {
  std::string name = header.path ? header.path : "";
  if (header.filename) name += header.filename;
  return name;
}

// Data that liblhasa cannot decode or that fails its checks is reported and counts as not read.
bool CopyMember(LHAReader* reader, LHAFileHeader& header, SafeOutput& out) {
  if (lha_decoder_for_name(header.compress_method) == nullptr) {
    Complain(std::string("compression method ") + header.compress_method + " is not supported");
    return false;
  }
  static char block[kBlockSize];
  size_t total = 0;
  uint16_t crc = 0;
  size_t n;
  while ((n = lha_reader_read(reader, block, sizeof block)) > 0) {
    total += n;
    crc = lha::Crc16(std::string_view(block, n), crc);
    if (!out.Write(block, n)) return true;  // the output reports its own failure
  }
  if (total != header.length || crc != header.crc) {
    Complain(total != header.length ? "member data cut short" : "CRC error");
    return false;
  }
  return true;
}

}  // namespace

int ExtractLhaArchive(const ToolCommand& command) {
  std::optional<std::string> host = ToHostPath(command.archive);
  auto in = std::make_unique_for_overwrite<ArchiveStream>();  // the block buffer needs no zeros
  if (host) in->fd = ::open(host->c_str(), O_RDONLY | O_CLOEXEC);
  InputStream stream(in->fd >= 0 ? lha_input_stream_new(&kStreamType, in.get()) : nullptr, lha_input_stream_free);
  Reader reader(stream ? lha_reader_new(stream.get()) : nullptr, lha_reader_free);
  if (!reader) {
    Complain("cannot open archive " + command.archive + (host && in->fd < 0 ? std::string(": ") + std::strerror(errno) : ""));
    return exit_code::kBadArchive;
  }
  EntrySelector selector(command.names);
  ExtractionRun run(selector, command.overwrite);
  bool any_member = false;
  in->header_due = true;
  while (LHAFileHeader* header = lha_reader_next_file(reader.get())) {
    any_member = true;
    if (lha_reader_current_is_fake(reader.get())) continue;
    ArchiveEntry member;
    member.stored_name = StoredName(*header);
    member.regular_file = std::strcmp(header->compress_method, LHA_COMPRESS_TYPE_DIR) != 0 && header->symlink_target == nullptr;
    member.modified = header->timestamp;
    member.size = header->length;
    run.Offer(member, [&](SafeOutput& out) { return CopyMember(reader.get(), *header, out); });
    in->header_due = true;
  }
  const bool clean_end = !in->read_failed && (in->header_first_byte <= 0);
  if (!any_member || !clean_end)
    run.NoteDamage((any_member ? "damaged archive " : "no LHA archive: ") + command.archive);
  return run.ExitCode();
}

}  // namespace tool
