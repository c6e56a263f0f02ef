// ARJ header reader: walks the main header and the local headers, all state in fixed static buffers.
#include "engine/arj_reader.h"

#include <algorithm>
#include <cstring>

#include "runtime/text_file.h"

namespace kv {
namespace {

constexpr size_t kNameBufferSize = 512;
// Also the size of header_buffer, so a size read from the file is compared with it before any
// header bytes are read.
constexpr size_t kMaxHeaderSize = 2600;
constexpr size_t kCommentBufferSize = 2048;
constexpr uint64_t kMaxStubSize = 25000;  // self-extractor code before the main header
constexpr uint16_t kHeaderId = 60000;     // the bytes 60h EAh
constexpr uint8_t kHostMsDos = 0;
constexpr uint8_t kFlagPathSlashes = 0x10;
constexpr size_t kStreamCacheSize = 4096;

// Members stand in stored order, but DecodeFixedFields fills them one by one, so padding in this
// struct does no harm.
struct ArjHeaderFields {
  uint8_t first_header_size;
  uint8_t archiver_version;
  uint8_t minimum_version;
  uint8_t host_os;
  uint8_t arj_flags;
  uint8_t method;
  uint8_t file_type;
  uint8_t reserved;
  uint32_t date_time;
  uint32_t compressed_size;
  uint32_t original_size;
  uint32_t file_crc;
  uint16_t entry_position;
  uint16_t file_mode;
  uint16_t host_data;
};

// The archive as a byte stream over the binary file layer, read ahead through a fixed cache.
struct ArjStream {
  rt::BinaryFile file;
  uint64_t position = 0;  // 0-based offset of the next byte
  uint64_t size = 0;
  uint8_t cache[kStreamCacheSize];
  // The cache holds the file bytes from cache_start up to, but not including, cache_start +
  // cache_length.
  uint64_t cache_start = 0;
  size_t cache_length = 0;
};

// All walks share these buffers, so one walk must end before another starts, and a visit callback
// must not start one. entry_name keeps the last decoded name after a walk, which the any-case
// search uses.
char archive_name[kNameBufferSize];
char wanted_name[kNameBufferSize];
uint8_t header_buffer[kMaxHeaderSize];
size_t header_size = 0;
size_t header_read_pointer = 0;
char entry_name[kNameBufferSize];
char entry_comment[kCommentBufferSize];
uint32_t running_crc = 0;
uint32_t crc_table[256];
ArjHeaderFields fields;
ArjStream stream;

// Builds the table of the reflected CRC-32. For index 128, seven shifts leave 1, and the eighth
// step gives 0xEDB88320 as the entry.
void MakeArjCrcTable() {
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t r = i;
    for (int bit = 0; bit < 8; ++bit) r = (r & 1) ? (r >> 1) ^ 0xEDB88320u : r >> 1;
    crc_table[i] = r;
  }
}

// Continues from running_crc, so data may come in pieces; the caller sets the start value and does
// the final inversion.
void UpdateArjCrc(const uint8_t* bytes, size_t n) {
  for (size_t i = 0; i < n; ++i) running_crc = crc_table[(running_crc ^ bytes[i]) & 0xFF] ^ (running_crc >> 8);
}

bool OpenArjFile(const char* name) {
  if (!stream.file.Open(name, rt::open_mode::kReadOnlyDenyNone)) return false;
  stream.position = 0;
  stream.size = stream.file.Size();
  // Emptying the cache keeps bytes of a previously opened archive from being served for this one.
  stream.cache_start = 0;
  stream.cache_length = 0;
  return true;
}

void CloseArjFile() { stream.file.Close(); }

uint64_t TellArjFile() { return stream.position; }

enum class SeekFrom { kStart, kCurrent };

// Offsets are unsigned: from the current position a seek only goes forward, so every walk ends.
void SeekArjFile(uint64_t offset, SeekFrom from) {
  // The position may land past the end of the file; the next read then returns nothing.
  stream.position = from == SeekFrom::kStart ? offset : stream.position + offset;
}

// Returns fewer than n bytes at the end of the file or when the file layer delivers none. A read
// may span cache fills: 200 bytes at position 4000, with 0 to 4095 cached, take 96 bytes, refill
// at 4096 and take the other 104.
size_t ReadArjBlock(uint8_t* buffer, size_t n) {
  size_t done = 0;
  while (done < n && stream.position < stream.size) {
    bool cached = stream.position >= stream.cache_start &&
                  stream.position < stream.cache_start + stream.cache_length;
    if (!cached) {
      stream.cache_start = stream.position;
      // Positions are zero-based here, while the file layer is given a one-based one, hence the +
      // 1.
      stream.cache_length = stream.file.Read(stream.cache, kStreamCacheSize, stream.position + 1);
      // Without this exit a read that delivers nothing would repeat forever.
      if (stream.cache_length == 0) break;
    }
    size_t offset = static_cast<size_t>(stream.position - stream.cache_start);
    size_t take = std::min(n - done, stream.cache_length - offset);
    std::memcpy(buffer + done, stream.cache + offset, take);
    done += take;
    stream.position += take;
  }
  return done;
}

// The zero returned past the end matters to the walk: a header id then reads as 0 and ends it, and
// an extended header size of 0 ends that loop.
uint8_t ReadArjByte() {
  uint8_t byte = 0;
  return ReadArjBlock(&byte, 1) == 1 ? byte : 0;
}

// Words and double words are little-endian, whether they come from the file or from a header.
template <uint8_t (*NextByte)()>
uint16_t LittleEndianWord() {
  // Separate statements fix the order of the two reads, which a single expression would leave
  // open. The bytes 60h and EAh give 0x60 | 0xEA00 = 60000.
  const uint16_t low = NextByte();
  const uint16_t high = NextByte();
  return static_cast<uint16_t>(low | (high << 8));
}

template <uint8_t (*NextByte)()>
uint32_t LittleEndianDword() {
  const uint32_t low = LittleEndianWord<NextByte>();
  const uint32_t high = LittleEndianWord<NextByte>();
  return low | (high << 16);
}

uint16_t ReadArjWord() { return LittleEndianWord<ReadArjByte>(); }
uint32_t ReadArjDword() { return LittleEndianDword<ReadArjByte>(); }

// Bytes past the end of the file read as zeros and are left out of the CRC.
void ReadArjHeaderBytes(uint8_t* buffer, size_t n) {
  size_t got = ReadArjBlock(buffer, n);
  // Clears what an earlier, longer header may have left in the buffer.
  std::memset(buffer + got, 0, n - got);
  UpdateArjCrc(buffer, got);
}

// Header fields beyond the header's own bytes read as zeros.
uint8_t GetHeaderByte() { return header_read_pointer < header_size ? header_buffer[header_read_pointer++] : 0; }

uint16_t GetHeaderWord() { return LittleEndianWord<GetHeaderByte>(); }
uint32_t GetHeaderDword() { return LittleEndianDword<GetHeaderByte>(); }

// Copies at most size - 1 characters of a string that ends at its zero byte or after limit bytes;
// returns the number of source bytes it took up, its zero byte included when there was one.
size_t CopyStringBounded(char* target, size_t size, const char* source, size_t limit) {
  size_t length = 0;
  while (length < limit && source[length] != 0) ++length;
  // size must be at least 1, because size - 1 would wrap at 0. The target is terminated even when
  // the text is cut.
  size_t copied = std::min(length, size - 1);
  std::memcpy(target, source, copied);
  target[copied] = 0;
  // Counts the source, not the copy, so a caller finds the next string even after a cut. "A.TXT"
  // with its zero byte gives 6 under a limit of 20, and 5 under a limit of 5.
  return length < limit ? length + 1 : length;
}

// Length of the directory part of a path, up to and including its last "\" or ":".
size_t SplitArchivePath(const char* path) {
  // For "C:\A\B.ARJ" the result is 5, the index of "B"; a path without either separator gives 0.
  size_t directory = 0;
  for (size_t i = 0; path[i] != 0; ++i)
    if (path[i] == '\\' || path[i] == ':') directory = i + 1;
  return directory;
}

void StripHighBits(char* text) {
  for (; *text != 0; ++text) *text = static_cast<char>(*text & 0x7F);
}

void ConvertSlashes(char* text) {
  for (; *text != 0; ++text)
    if (*text == '/') *text = '\\';
}

// "TOOLS" becomes "TOOLS.ARJ", while "TOOLS." only loses its dot. Only dots after the directory
// part count, so "C:\V1.0\TOOLS" still gets the extension.
void AdjustArchiveName() {
  size_t length = std::strlen(archive_name);
  if (length > 0 && archive_name[length - 1] == '.') {
    archive_name[length - 1] = 0;
  } else if (std::strchr(archive_name + SplitArchivePath(archive_name), '.') == nullptr) {
    std::strncat(archive_name, ".ARJ", kNameBufferSize - 1 - length);
  }
}

// The stream must stand on the first header byte, and size must not exceed kMaxHeaderSize; both
// callers check that. The stored CRC follows the header directly, so on return the stream is just
// past it.
bool ReadHeaderBytesMatchingCrc(size_t size) {
  running_crc = 0xFFFFFFFFu;
  ReadArjHeaderBytes(header_buffer, size);
  header_size = size;
  return (running_crc ^ 0xFFFFFFFFu) == ReadArjDword();
}

// The offset of the main header within the self-extractor window, or -1.
int64_t FindArjMainHeader() {
  // Keeps the unsigned subtraction below from wrapping on a tiny file.
  if (stream.size < 3) return -1;
  uint64_t limit = std::min(stream.size - 2, kMaxStubSize);
  for (uint64_t candidate = TellArjFile(); candidate < limit; ++candidate) {
    // Each candidate seeks anew, because the previous try may have read far ahead. In the bytes
    // 60h 60h EAh the second 60h is thus still tried.
    SeekArjFile(candidate, SeekFrom::kStart);
    if (ReadArjByte() != 0x60) continue;
    if (ReadArjByte() != 0xEA) continue;
    uint16_t size = ReadArjWord();
    // The two id bytes can also occur by chance in the code before the header, so the size and the
    // CRC decide.
    if (size <= kMaxHeaderSize && ReadHeaderBytesMatchingCrc(size)) {
      // Goes back to the id so that ReadArjHeader can read the same header from its start.
      SeekArjFile(candidate, SeekFrom::kStart);
      return static_cast<int64_t>(candidate);
    }
  }
  return -1;
}

void DecodeFixedFields() {
  // Each getter moves this pointer on, so the calls below must keep the stored order. Together
  // they take 8 + 16 + 6 = 30 bytes.
  header_read_pointer = 0;
  fields.first_header_size = GetHeaderByte();
  fields.archiver_version = GetHeaderByte();
  fields.minimum_version = GetHeaderByte();
  fields.host_os = GetHeaderByte();
  fields.arj_flags = GetHeaderByte();
  fields.method = GetHeaderByte();
  fields.file_type = GetHeaderByte();
  fields.reserved = GetHeaderByte();
  fields.date_time = GetHeaderDword();
  fields.compressed_size = GetHeaderDword();
  fields.original_size = GetHeaderDword();
  fields.file_crc = GetHeaderDword();
  fields.entry_position = GetHeaderWord();
  fields.file_mode = GetHeaderWord();
  fields.host_data = GetHeaderWord();
}

// Name and comment are taken only from the header's own bytes.
void DecodeNameAndComment() {
  // Cleared first, so that a header without a name does not keep the name of the entry before it.
  entry_name[0] = 0;
  entry_comment[0] = 0;
  // The name starts where the header says, not after the 30 decoded bytes: with a value of 34,
  // four further bytes are skipped.
  size_t name_start = fields.first_header_size;
  if (name_start >= header_size) return;
  const char* text = reinterpret_cast<const char*>(header_buffer);
  size_t used = CopyStringBounded(entry_name, sizeof entry_name, text + name_start, header_size - name_start);
  size_t comment_start = name_start + used;
  if (comment_start < header_size)
    CopyStringBounded(entry_comment, sizeof entry_comment, text + comment_start, header_size - comment_start);
  if (fields.host_os != kHostMsDos) {
    StripHighBits(entry_name);
    StripHighBits(entry_comment);
  }
  if (fields.arj_flags & kFlagPathSlashes) ConvertSlashes(entry_name);
}

void SkipExtendedHeaders() {
  // An extended header is its size word, that many bytes and a four-byte CRC, which is skipped
  // unchecked. A size of 10 moves the stream on by 14.
  for (uint16_t size = ReadArjWord(); size != 0; size = ReadArjWord()) SeekArjFile(uint64_t{size} + 4, SeekFrom::kCurrent);
}

// On 1 the stream stands at the entry's packed data. A size of 0 marks the end of the archive and
// gives 0, as a damaged header does.
int ReadArjHeader() {
  if (ReadArjWord() != kHeaderId) return 0;
  uint16_t size = ReadArjWord();
  if (size == 0 || size > kMaxHeaderSize) return 0;
  if (!ReadHeaderBytesMatchingCrc(size)) return 0;
  // Must run before DecodeNameAndComment, which uses the name offset, the host and the flags.
  DecodeFixedFields();
  DecodeNameAndComment();
  SkipExtendedHeaders();
  return 1;
}

int16_t WalkArchive(bool (*visit)(const char* name, void* context), void* context) {
  if (FindArjMainHeader() < 0) return 0;
  // Consumes the main header, whose name is the archive's own and is not passed to visit.
  if (ReadArjHeader() == 0) return 0;
  while (ReadArjHeader() == 1) {
    // Stopping here leaves entry_name holding the accepted name.
    if (visit(entry_name, context)) return 1;
    SeekArjFile(fields.compressed_size, SeekFrom::kCurrent);
  }
  return 0;
}

bool EqualsWanted(const char* name, void*) { return std::strcmp(name, wanted_name) == 0; }

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool EqualsWantedAnyCase(const char* name, void*) {
  size_t i = 0;
  for (; name[i] != 0 && wanted_name[i] != 0; ++i) {
    // Flipping bit 20h changes the case of a letter: "a" (61h) becomes "A" (41h). The letter test
    // keeps "@" (40h) from matching "`" (60h).
    const bool same = name[i] == wanted_name[i] || (IsAsciiLetter(name[i]) && (name[i] ^ 0x20) == wanted_name[i]);
    if (!same) return false;
  }
  // At least one name has ended here, so they are equal only if both have: "A.TXT" does not match
  // "A.TX".
  return name[i] == wanted_name[i];
}

}  // namespace

// Returns 1 when visit accepted an entry. 0 covers an archive that cannot be opened or has no
// valid main header as well as one without a match.
int16_t VisitArjEntries(const char* archive, bool (*visit)(const char* name, void* context), void* context) {
  CopyStringBounded(archive_name, sizeof archive_name, archive, kNameBufferSize);
  AdjustArchiveName();
  MakeArjCrcTable();
  if (!OpenArjFile(archive_name)) return 0;
  int16_t found = WalkArchive(visit, context);
  CloseArjFile();
  return found;
}

int16_t FindFileInArjArchive(const char* archive, const char* wanted) {
  CopyStringBounded(wanted_name, sizeof wanted_name, wanted, kNameBufferSize);
  return VisitArjEntries(archive, EqualsWanted, nullptr);
}

// Gives back the name as the archive spells it, cut to stored_size - 1 characters; stored is left
// untouched when nothing matches.
int16_t FindFileInArjArchiveAnyCase(const char* archive, const char* wanted, char* stored, size_t stored_size) {
  CopyStringBounded(wanted_name, sizeof wanted_name, wanted, kNameBufferSize);
  if (VisitArjEntries(archive, EqualsWantedAnyCase, nullptr) == 0) return 0;
  if (stored_size > 0) CopyStringBounded(stored, stored_size, entry_name, kNameBufferSize);
  return 1;
}

}  // namespace kv
