// Fuzz target: the text-file line reader gives exactly the lines of any bytes (CR, LF, Ctrl-Z, lines longer than the record or than a read block) and ends.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/errors.h"
#include "runtime/text_file.h"
#include "tests/fuzz/hang_limit.h"
#include "tests/fuzz/scratch_file.h"

namespace {

constexpr size_t kBlock = 1 << 16;  // the reader's read-ahead block
constexpr char kCtrlZ = 0x1A;

struct Line {
  std::string record;  // as the record must hold it: cut or blank-padded to the width
  uint64_t position;   // 1-based byte position of its start
};

// The lines a reader must give: the text ends at the first Ctrl-Z, lines end at LF, a CR just
// before the line end belongs to it, every line is cut or padded to width, and bytes after the
// last LF are a line of their own when there are any.
std::vector<Line> ExpectedLines(std::string_view bytes, size_t width) {
  const std::string_view text = bytes.substr(0, bytes.find(kCtrlZ));
  std::vector<Line> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t lf = text.find('\n', start);
    std::string_view line = text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string record(line.substr(0, width));
    record.resize(width, ' ');
    lines.push_back({std::move(record), start + 1});
    if (lf == std::string_view::npos) break;
    start = lf + 1;
  }
  return lines;
}

// A lead-in that puts the input just before the end of the first read block: k bytes before it,
// either after 80-byte CR LF lines or as the rest of one long line.
std::string LeadIn(uint8_t choice) {
  if (choice == 0) return std::string();
  const size_t size = kBlock - (choice >> 1);
  if (choice & 1) return std::string(size, 'x');
  std::string lead;
  while (lead.size() + 80 <= size) lead += std::string(78, 'y') + "\r\n";
  lead += std::string(size - lead.size(), 'z');
  if (lead.size() >= 2) lead.replace(lead.size() - 2, 2, "\r\n");
  return lead;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first byte chooses the record width (1 to 256), the second the lead-in; the rest is text.
  const size_t width = size_t{1} + data[0];
  const std::string bytes = LeadIn(data[1]) + std::string(reinterpret_cast<const char*>(data) + 2, size - 2);
  kvfuzz::WriteScratchFile("FUZZ.TXT", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  const std::vector<Line> expected = ExpectedLines(bytes, width);

  rt::TextFile file;
  if (!file.Open("FUZZ.TXT", rt::open_mode::kReadOnlyDenyNone) || !file.SetToStart()) std::abort();
  std::vector<char> record(width);  // exactly the width, so a write past it is caught
  uint64_t last_position = 0;
  for (const Line& line : expected) {
    if (!file.Next(record.data(), width)) std::abort();
    if (std::memcmp(record.data(), line.record.data(), width) != 0) std::abort();
    if (file.LastLinePosition() != line.position || file.LastLinePosition() <= last_position) std::abort();
    last_position = file.LastLinePosition();
  }
  // The end is reported, and stays so, without moving the last line's position.
  for (int again = 0; again < 2; ++again) {
    if (file.Next(record.data(), width) || rt::ErrorCode() != rt::err::kRecordNotAvailable) std::abort();
    if (file.LastLinePosition() != last_position) std::abort();
  }
  // Back at the start the first line comes again.
  if (!file.SetToStart() || file.LastLinePosition() != 0) std::abort();
  if (!expected.empty()) {
    if (!file.Next(record.data(), width) || std::memcmp(record.data(), expected[0].record.data(), width) != 0) {
      std::abort();
    }
  }
  file.Close();
  return 0;
}
