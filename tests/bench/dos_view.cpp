// Benchmark of the DOS view and text layer: a search and case-insensitive opens in a directory of
// 5,000 lower-case host names, and reading a 20 MB listing line by line.
#include <chrono>
#include <cstdio>
#include <string>

#include "runtime/dos_view.h"
#include "runtime/text_file.h"
#include "tests/support/bench_support.h"
#include "tests/support/temp_drives.h"

namespace {

using Clock = kvtest::BenchClock;
using kvtest::Check;
using kvtest::Seconds;

std::string Name(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "f%06d.zip", n);
  return text;
}

}  // namespace

int main() {
  constexpr int kFiles = 5000;
  kvtest::TempDrives drives("C");
  for (int n = 0; n < kFiles; ++n) drives.WriteFile('C', "up/" + Name(n), "x");

  Clock::time_point start = Clock::now();
  rt::DirSearch search;
  int found = 0;
  for (bool more = search.First("C:\\UP\\*.*"); more; more = search.Next()) ++found;
  Check(found == kFiles, "search");
  std::printf("search of %d files: %.1f ms\n", kFiles, Seconds(start) * 1e3);

  constexpr int kOpens = 500;
  start = Clock::now();
  for (int n = 0; n < kOpens; ++n) {
    rt::TextFile file;
    std::string dos = "C:\\UP\\" + Name(n * (kFiles / kOpens));
    for (char& c : dos) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Check(file.Open(dos), "open");
  }
  std::printf("open by upper-case name among %d lower-case names: %.3f ms each\n", kFiles,
              Seconds(start) * 1e3 / kOpens);

  std::string listing;
  const std::string line = "FILE.ZIP     12345  01-05-95  A description line of a file listing\r\n";
  while (listing.size() < (20u << 20)) listing += line;
  drives.WriteFile('C', "files.bbs", listing);
  rt::TextFile file;
  Check(file.Open("C:\\FILES.BBS"), "open listing");
  char record[288];
  size_t lines = 0;
  start = Clock::now();
  while (file.Next(record, sizeof record)) ++lines;
  const double seconds = Seconds(start);
  std::printf("read %zu lines (%.0f MB): %.2f s, %.0f MB/s\n", lines, listing.size() / 1048576.0, seconds,
              listing.size() / 1048576.0 / seconds);
  return 0;
}
