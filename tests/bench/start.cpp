// Benchmark: the start and end of "kestrova /BATCH" with nothing to process, beside /bin/true (wall time, peak memory).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/errors.h"
#include "app/globals.h"
#include "tests/shell/e2e_support.h"
#include "tests/support/settings_helper.h"
#include "tests/support/temp_drives.h"

namespace {

constexpr int kPairs = 41;

struct ChildRun {
  int exit_code = -1;
  double wall_ms = 0;
  double cpu_ms = 0;    // user and system time: steadier than the wall time on a loaded machine
  double peak_mib = 0;  // the child's own peak resident set
};

// Runs one program with no terminal and its output discarded, as cron starts it.
ChildRun Run(const std::string& program, const std::vector<std::string>& args, const std::string& directory) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();
    const int null = ::open("/dev/null", O_RDWR);
    for (int fd : {0, 1, 2}) ::dup2(null, fd);
    ::unsetenv("TERM");
    ::setenv("DRIVE_C", directory.c_str(), 1);
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  ChildRun run;
  run.wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  auto ms = [](const timeval& t) {
    return 1e3 * static_cast<double>(t.tv_sec) + 1e-3 * static_cast<double>(t.tv_usec);
  };
  run.cpu_ms = ms(usage.ru_utime) + ms(usage.ru_stime);
  run.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB on Linux
  return run;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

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

int main() {
  const std::string kestrova = kvtest::KestrovaProgram();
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
  // The first start also creates the other data files; it is not one of the measured runs.
  if (const ChildRun first = Run(kestrova, {"/BATCH"}, dir); first.exit_code != 0) {
    std::fprintf(stderr, "kestrova /BATCH ended with %d\n", first.exit_code);
    return 1;
  }

  std::vector<double> own_wall, own_cpu, own_peak, floor_wall, floor_cpu, floor_peak, ratios;
  for (int i = 0; i < kPairs; ++i) {
    const ChildRun own = Run(kestrova, {"/BATCH"}, dir);
    const ChildRun floor = Run("/bin/true", {}, dir);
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
  std::printf("  ratio kestrova / true (per pair): %.1f; above the spawn floor: %.2f ms\n", Median(ratios),
              Median(own_wall) - Median(floor_wall));
  return 0;
}
