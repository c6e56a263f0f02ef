// Benchmark: a "/BATCH" run with not-found marking over N files against a default listing of 10 x N lines,
// beside the least a perfect tool does for the same files.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "engine/processing_run.h"
#include "runtime/errors.h"
#include "runtime/listing_cache.h"
#include "runtime/resolved_names.h"
#include "runtime/ui/session.h"
#include "app/globals.h"
#include "tests/support/settings_helper.h"
#include "tests/support/run_data.h"
#include "tests/support/temp_drives.h"

namespace {

// An 8.3 name: the prefix, then n with leading zeros to fill the eight characters of the base.
std::string Numbered(const char* prefix, size_t n, const char* ext) {
  char name[32];
  std::snprintf(name, sizeof name, "%s%0*zu.%s", prefix, static_cast<int>(8 - std::strlen(prefix)), n, ext);
  return name;
}

// Rules that never match, so every placement walks the whole keyword table.
void AddUnmatchedKeywords() {
  for (int order = 1; order <= 5; ++order) {
    kv::KEY = kv::KeyRecord{};
    kv::KEY.ORDER = order;
    kv::KEY.PHRASE = "NOMATCH" + std::to_string(order);
    kv::KEY.PATH = "C:\\ELSEWHERE";
    kv::KEY.LISTING = "C:\\ELSEWHERE\\FILES.BBS";
    kv::KeyFile.Add();
  }
}

// The run's wall time, and its CPU time: moved files wait for the disk to take the placement
// journal, which on a busy machine varies more than the work does.
struct RunTimes {
  double wall = 0;
  double cpu = 0;
};

double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The least a perfect tool does for n new files of the directory from: append each one's line to
// the listing in to and, with move, rename the file into to.
RunTimes ReferenceLoop(const std::string& from, const std::string& to, size_t n, bool move) {
  const double cpu_before = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  const int listing = ::open((to + "/FILES.BBS").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  for (size_t i = 0; i < n; ++i) {
    const std::string name = Numbered("NEW", i, "ZIP");
    const std::string line = name + "           4   1-01-27  Description Not Found **\r\n";
    if (::write(listing, line.data(), line.size()) < 0) break;
    if (move) ::rename((from + "/" + name).c_str(), (to + "/" + name).c_str());
  }
  ::close(listing);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return {took.count(), CpuSeconds() - cpu_before};
}

struct Figures {
  RunTimes run;
  RunTimes reference;
};

// Times of one run over n new files; the listing names 10 x n other files. With move, every file
// goes to the listing's directory, which then holds n files more. The reference loop gets the
// same files in a directory of its own.
Figures TimedRun(size_t n, bool move) {
  kvtest::TempDrives drives("C");
  kv::ClearGlobals();
  kvtest::UseSettings({"/BATCH"});
  drives.MakeDir('C', "DATA");
  drives.MakeDir('C', "FILES");
  drives.MakeDir('C', "REF/OUT");
  for (size_t i = 0; i < n; ++i) {
    drives.WriteFile('C', "UP/" + Numbered("NEW", i, "ZIP"), "data");
    drives.WriteFile('C', "REF/" + Numbered("NEW", i, "ZIP"), "data");
  }
  std::string listing;
  for (size_t i = 0; i < 10 * n; ++i) {
    listing += Numbered("O", i, "ZIP") + "           4   1-05-95  An earlier upload\r\n";
  }
  drives.WriteFile('C', "FILES/FILES.BBS", listing);
  drives.WriteFile('C', "REF/OUT/FILES.BBS", listing);
  if (!kvtest::CreateDataFiles()) std::fprintf(stderr, "cannot create the data files: %s\n", rt::ErrorText().c_str());
  AddUnmatchedKeywords();
  kvtest::UsePlainRun();
  kv::CON.DEFAULTPATH = move ? "C:\\FILES" : "";
  kv::CON.BASEDON = "D";
  kv::CON.INCLNOTFOUND = 1;

  const double cpu_before = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  kv::RunProcessing();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  const double cpu = CpuSeconds() - cpu_before;
  kv::ClearGlobals();
  return {{took.count(), cpu}, ReferenceLoop(drives.Host('C', "REF"), drives.Host('C', "REF/OUT"), n, move)};
}

void Report(const char* title, bool move) {
  constexpr size_t kSizes[] = {1000, 10000, 100000};
  RunTimes times[std::size(kSizes)];
  std::printf("%s\n", title);
  for (size_t i = 0; i < std::size(kSizes); ++i) {
    const Figures figures = TimedRun(kSizes[i], move);
    times[i] = figures.run;
    const RunTimes& reference = figures.reference;
    std::printf("  N = %6zu: %8.3f s  %7.3f ms per file;  CPU %8.3f s  %7.3f ms per file\n", kSizes[i], times[i].wall,
                1000.0 * times[i].wall / kSizes[i], times[i].cpu, 1000.0 * times[i].cpu / kSizes[i]);
    std::printf("            reference (append%s): %7.3f ms per file, CPU %7.3f ms;  run / reference: wall %.1f, CPU %.1f\n",
                move ? " + rename" : "", 1000.0 * reference.wall / kSizes[i], 1000.0 * reference.cpu / kSizes[i],
                times[i].wall / reference.wall, times[i].cpu / reference.cpu);
    std::fflush(stdout);
  }
  for (size_t i = 1; i < std::size(kSizes); ++i) {
    std::printf("  %zuk/%zuk ratio (10 x the work): %.2f, CPU %.2f (linear 10, goal at most 12)\n", kSizes[i] / 1000,
                kSizes[i - 1] / 1000, times[i].wall / times[i - 1].wall, times[i].cpu / times[i - 1].cpu);
  }
}

}  // namespace

int main() {
  rt::ui::StartUnattended();
  // As kestrova runs: listings and resolved names follow change notices.
  rt::host::Listings().UseWatches();
  rt::host::KnownNames().UseWatches();
  std::printf("processing run, /BATCH, not-found marking, default listing of 10 x N lines\n");
  Report("listed, files stay in the processing directory:", false);
  Report("listed and moved into the listing's directory:", true);
  rt::ui::EndSession();
  return 0;
}
