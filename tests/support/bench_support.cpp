// Benchmark helpers: elapsed seconds, stopping at a failed call, and a filled keyword file.
#include "tests/support/bench_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <vector>

#include "runtime/errors.h"

namespace kvtest {

double Seconds(BenchClock::time_point since) {
  return std::chrono::duration<double>(BenchClock::now() - since).count();
}

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "%s failed: %d %s\n", what, rt::ErrorCode(), rt::ErrorText().c_str());
  std::exit(1);
}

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
  std::shuffle(order.begin(), order.end(), std::mt19937(42));
  const auto start = BenchClock::now();
  for (int n : order) {
    buffer = kv::KeyRecord();
    buffer.ORDER = n;
    buffer.PHRASE = Phrase(n);
    buffer.PATH = "C:\\FILES\\AREA" + std::to_string(n % 50);
    buffer.LISTING = "FILES.BBS";
    Check(file.Add(), "add");
  }
  return Seconds(start);
}

}  // namespace kvtest
