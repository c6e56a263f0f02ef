// Benchmark of the DOS view and text layer: a search and case-insensitive opens in a directory of
// 5,000 lower-case host names, a path asked again and again, and reading a 20 MB listing line by line.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "runtime/dos_view.h"
#include "runtime/listing_cache.h"
#include "runtime/resolved_names.h"
#include "runtime/text_file.h"
#include "tests/support/bench_support.h"
#include "tests/support/temp_drives.h"

namespace {

using Clock = kvtest::BenchClock;
using kvtest::Check;
using kvtest::Seconds;

std::string Name(int n) {
  // The longest name needed here, "f004999.zip", takes 11 characters and the terminator, which
  // fits the 16 bytes.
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

  // The paths of a run come again for every file: a lower-case host tree asked in upper case, and
  // a name that is not there, each beside one lstat() of the host path (the least any lookup costs).
  constexpr int kLookups = 20000;
  drives.WriteFile('C', "srv/bbs/up/file.zip", "x");
  auto lookups = [&](const char* dos, bool remembered) {
    if (remembered) {
      rt::host::Listings().UseWatches();
      rt::host::KnownNames().UseWatches();
    }
    const Clock::time_point began = Clock::now();
    for (int n = 0; n < kLookups; ++n) Check(rt::Dos().Locate(dos).has_value(), "locate");
    const double each = Seconds(began) / kLookups;
    rt::host::KnownNames().StopWatches();
    return each;
  };
  for (const char* name : {"FILE.ZIP", "FILE_ID.DIZ"}) {
    const std::string dos = std::string("C:\\SRV\\BBS\\UP\\") + name;
    const std::string host = drives.Host('C', "srv/bbs/up/" + std::string(name));
    struct stat st;
    start = Clock::now();
    for (int n = 0; n < kLookups; ++n) ::lstat(host.c_str(), &st);
    const double floor = Seconds(start) / kLookups;
    const double walked = lookups(dos.c_str(), false);
    const double remembered = lookups(dos.c_str(), true);
    std::printf("%s: lstat %.2f us, walked %.2f us (%.1f x), remembered %.2f us (%.1f x)\n", dos.c_str(), floor * 1e6,
                walked * 1e6, walked / floor, remembered * 1e6, remembered / floor);
  }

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
