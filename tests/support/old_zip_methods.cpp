// Test helper: ZIP archives whose members use the methods of the early DOS packers or deflate64.
#include "tests/support/old_zip_methods.h"

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace kvtest {
namespace {

// Bits taken from the low end of each byte first, as all these methods store them.
class BitWriter {
 public:
  void Put(uint32_t value, int bits) {
    for (int i = 0; i < bits; ++i) {
      if (used_ == 0) bytes_ += '\0';
      if (value >> i & 1) bytes_.back() = static_cast<char>(bytes_.back() | 1 << used_);
      used_ = (used_ + 1) % 8;
    }
  }
  std::string Take() { return std::move(bytes_); }

 private:
  std::string bytes_;
  int used_ = 0;
};

// Shrink: every byte its own 9-bit code. No code refers to the decoder's table, so no code-size
// change is due; but the table fills with one entry per code, so a partial clear (256, 2) empties
// it well before its 7,936 free entries are used up (every entry is a leaf, so all are freed).
std::string Shrink(const std::string& data) {
  constexpr size_t kCodesBetweenClears = 4096;
  BitWriter out;
  for (size_t i = 0; i < data.size(); ++i) {
    if (i > 0 && i % kCodesBetweenClears == 0) {
      out.Put(256, 9);
      out.Put(2, 9);
    }
    out.Put(static_cast<unsigned char>(data[i]), 9);
  }
  return out.Take();
}

// Reduce: empty follower sets (256 six-bit zeros), so every byte follows as 8 bits; the escape
// byte 144 is written as 144 followed by 0.
std::string Reduce(const std::string& data) {
  BitWriter out;
  for (int i = 0; i < 256; ++i) out.Put(0, 6);
  for (unsigned char c : data) {
    out.Put(c, 8);
    if (c == 144) out.Put(0, 8);
  }
  return out.Take();
}

// Implode: the length and distance trees (64 codes of 6 bits each, stored as "16 codes of length 6"
// four times), then each byte as a 1 bit and its 8 bits.
std::string Implode(const std::string& data) {
  std::string trees;
  for (int tree = 0; tree < 2; ++tree) trees += std::string("\x03\xF5\xF5\xF5\xF5", 5);
  BitWriter out;
  for (unsigned char c : data) {
    out.Put(1, 1);
    out.Put(c, 8);
  }
  return trees + out.Take();
}

// Deflate64 differs from deflate only in its longer matches and distances, so a literal-only
// deflate stream (zlib's Huffman-only strategy) is a deflate64 stream too.
std::string Deflate64(const std::string& data) {
  z_stream z{};
  if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_HUFFMAN_ONLY) != Z_OK) throw std::runtime_error("deflateInit2");
  std::string out(deflateBound(&z, data.size()) + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (status != Z_STREAM_END) throw std::runtime_error("deflate");
  return out;
}

void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

}  // namespace

std::string CompressForZip(OldZipMethod method, const std::string& data) {
  switch (method) {
    case OldZipMethod::kShrunk:
      return Shrink(data);
    case OldZipMethod::kReduced:
      return Reduce(data);
    case OldZipMethod::kImploded:
      return Implode(data);
    case OldZipMethod::kDeflate64:
      return Deflate64(data);
  }
  return {};
}

void MakeOldMethodZip(const std::string& host_path, const ArchiveMembers& members, OldZipMethod method) {
  std::string archive, directory;
  for (const auto& [name, data] : members) {
    const std::string packed = CompressForZip(method, data);
    const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    // The fields local and central headers share: version needed, flags, method, stamp, CRC, sizes, name length.
    std::string common;
    PutLe(common, method == OldZipMethod::kDeflate64 ? 21 : 10, 2);
    PutLe(common, 0, 2);
    PutLe(common, static_cast<uint32_t>(method), 2);
    PutLe(common, kArchiveDosTime, 2);
    PutLe(common, kArchiveDosDate, 2);
    PutLe(common, crc, 4);
    PutLe(common, static_cast<uint32_t>(packed.size()), 4);
    PutLe(common, static_cast<uint32_t>(data.size()), 4);
    PutLe(common, static_cast<uint32_t>(name.size()), 2);
    PutLe(common, 0, 2);  // extra field length
    const uint32_t offset = static_cast<uint32_t>(archive.size());
    archive += "PK\x03\x04" + common + name + packed;
    directory += "PK\x01\x02";
    PutLe(directory, 10, 2);  // made by MS-DOS
    directory += common;
    PutLe(directory, 0, 2);   // comment length
    PutLe(directory, 0, 2);   // disk
    PutLe(directory, 0, 2);   // internal attributes
    PutLe(directory, 0x20, 4);  // the DOS archive attribute
    PutLe(directory, offset, 4);
    directory += name;
  }
  std::string end = "PK\x05\x06";
  PutLe(end, 0, 4);
  PutLe(end, static_cast<uint32_t>(members.size()), 2);
  PutLe(end, static_cast<uint32_t>(members.size()), 2);
  PutLe(end, static_cast<uint32_t>(directory.size()), 4);
  PutLe(end, static_cast<uint32_t>(archive.size()), 4);
  PutLe(end, 0, 2);
  std::ofstream(host_path, std::ios::binary) << archive << directory << end;
}

}  // namespace kvtest
