// Benchmark helpers: elapsed seconds, stopping at a failed call, and a filled keyword file.
#include "tests/support/bench_support.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <vector>

#include "runtime/errors.h"

namespace kvtest {

// Times work with a steady clock and supplies what the benchmarks share. FillKeywordFile times the
// adds of one write group, passing each step through Check, which ends the program on failure.
// RunChild forks, prepares and executes a program, then combines the clock with the kernel's usage
// figures for that child.
double Seconds(BenchClock::time_point since) {
  return std::chrono::duration<double>(BenchClock::now() - since).count();
}

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "%s failed: %d %s\n", what, rt::ErrorCode(), rt::ErrorText().c_str());
  std::exit(1);
}

// Zero padding makes text order equal number order for 0 to 9999999: 42 gives "Phrase 0000042".
std::string Phrase(int n) {
  char text[21];
  std::snprintf(text, sizeof text, "Phrase %07d", n);
  return text;
}

double FillKeywordFile(rt::DataFile& file, kv::KeyRecord& buffer, int count) {
  Check(file.Create(), "create");
  Check(file.Open(), "open");
  std::vector<int> order(static_cast<size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  // The fixed seed repeats the same order in every run, so timings stay comparable.
  std::shuffle(order.begin(), order.end(), std::mt19937(42));
  // Creating, opening and shuffling are left out of the time; the commit is included.
  const auto start = BenchClock::now();
  rt::WriteGroup fill(file);
  Check(fill.Begin(), "begin");
  for (int n : order) {
    // Add takes no record, so buffer must be the one file is bound to; the reset drops the
    // previous record's fields.
    buffer = kv::KeyRecord();
    buffer.ORDER = n;
    buffer.PHRASE = Phrase(n);
    buffer.PATH = "C:\\FILES\\AREA" + std::to_string(n % 50);
    buffer.LISTING = "FILES.BBS";
    Check(file.Add(), "add");
  }
  Check(fill.Commit(), "commit");
  return Seconds(start);
}

ChildRun RunChild(const std::string& program, const std::vector<std::string>& args, const std::string& directory,
                  const std::vector<std::pair<std::string, std::string>>& settings, const std::string& input) {
  const auto start = BenchClock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();
    const int null = ::open("/dev/null", O_RDWR);
    for (int fd : {0, 1, 2}) ::dup2(null, fd);
    if (!input.empty()) {
      // Opened before chdir, so a relative input path starts from the caller's directory, while a
      // relative program path starts from the new one.
      const int in = ::open(input.c_str(), O_RDONLY);
      if (in < 0) ::_exit(126);
      ::dup2(in, 0);
    }
    ::unsetenv("TERM");
    for (const auto& [name, value] : settings) ::setenv(name.c_str(), value.c_str(), 1);
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  // wait4 reports this child alone, so earlier children cannot raise the peak.
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  ChildRun run;
  run.wall_ms = Seconds(start) * 1e3;
  // Setup failures arrive here as 126, a failed exec as 127, and death by a signal as -1.
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  auto ms = [](const timeval& t) { return 1e3 * static_cast<double>(t.tv_sec) + 1e-3 * static_cast<double>(t.tv_usec); };
  run.cpu_ms = ms(usage.ru_utime) + ms(usage.ru_stime);
  run.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB on Linux
  return run;
}

// Sorts its own copy; an even count gives the upper middle, so 1, 2, 3, 4 gives 3. The list must
// not be empty.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace kvtest
