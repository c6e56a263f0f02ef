// Benchmark: the start and end of "kestrova /BATCH" with nothing to process, beside /bin/true (wall and CPU time, peak memory).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/errors.h"
#include "app/globals.h"
#include "tests/shell/e2e_support.h"
#include "tests/support/bench_support.h"
#include "tests/support/settings_helper.h"
#include "tests/support/temp_drives.h"

namespace {

using kvtest::ChildRun;
using kvtest::Median;

constexpr int kPairs = 41;
constexpr const char* kCronPath = "/usr/bin:/bin";  // the PATH cron gives its jobs

// A stored configuration naming an empty processing directory, under the built-in owner id.
bool PrepareConfiguration(kvtest::TempDrives& drives) {
  drives.MakeDir('C', "UPLOAD");
  kvtest::UseSettings({});
  kv::ClearGlobals();
  kv::ConfigFilePath = "C:\\KV_Conf";
  if (!kv::ConFile.Create() || !kv::ConFile.Open()) return false;
  kv::CON.PROCESSDIR = "C:\\UPLOAD";
  kv::CON.DEFAULTLISTING = "C:\\UPLOAD\\FILES.BBS";
  kv::CON.DEFAULTPATH = "C:\\UPLOAD";
  kv::CON.MAXLINES = 9;
  kv::CON.MOVE = "D";
  const bool added = kv::ConFile.Add();
  kv::ClearGlobals();
  return added;
}

}  // namespace

// argv[1]: another kestrova program to measure (an older build, for a before-and-after figure).
int main(int argc, char** argv) {
  const std::string kestrova = argc > 1 ? argv[1] : kvtest::KestrovaProgram();
  if (!std::filesystem::exists(kestrova)) {
    std::fprintf(stderr, "build the kestrova target first\n");
    return 1;
  }
  kvtest::TempDrives drives("C");
  if (!PrepareConfiguration(drives)) {
    std::fprintf(stderr, "cannot store the configuration: %s\n", rt::ErrorText().c_str());
    return 1;
  }
  const std::string dir = drives.Root('C');
  const auto Run = [&dir](const std::string& program, const std::vector<std::string>& args) {
    return kvtest::RunChild(program, args, dir, {{"DRIVE_C", dir}, {"PATH", kCronPath}});
  };
  // The first start also creates the other data files; it is not one of the measured runs.
  if (const ChildRun first = Run(kestrova, {"/BATCH"}); first.exit_code != 0) {
    std::fprintf(stderr, "kestrova /BATCH ended with %d\n", first.exit_code);
    return 1;
  }

  std::vector<double> own_wall, own_cpu, own_peak, floor_wall, floor_cpu, floor_peak, ratios;
  for (int i = 0; i < kPairs; ++i) {
    const ChildRun own = Run(kestrova, {"/BATCH"});
    const ChildRun floor = Run("/bin/true", {});
    if (own.exit_code != 0) {
      std::fprintf(stderr, "kestrova /BATCH ended with %d\n", own.exit_code);
      return 1;
    }
    own_wall.push_back(own.wall_ms);
    own_cpu.push_back(own.cpu_ms);
    own_peak.push_back(own.peak_mib);
    floor_wall.push_back(floor.wall_ms);
    floor_cpu.push_back(floor.cpu_ms);
    floor_peak.push_back(floor.peak_mib);
    ratios.push_back(own.wall_ms / floor.wall_ms);
  }

  std::printf("Start and end of kestrova /BATCH with an empty processing directory, medians of %d paired runs\n",
              kPairs);
  std::printf("  kestrova /BATCH: %8.2f ms wall  %8.2f ms CPU  %7.1f MiB peak\n", Median(own_wall), Median(own_cpu),
              Median(own_peak));
  std::printf("  /bin/true:       %8.2f ms wall  %8.2f ms CPU  %7.1f MiB peak\n", Median(floor_wall),
              Median(floor_cpu), Median(floor_peak));
  std::printf("  ratio kestrova / true (per pair): wall %.1f, CPU %.1f; above the spawn floor: %.2f ms\n",
              Median(ratios), Median(own_cpu) / Median(floor_cpu), Median(own_wall) - Median(floor_wall));
  return 0;
}
