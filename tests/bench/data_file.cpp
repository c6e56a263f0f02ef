// Benchmark of keyed data files: adding 100,000 keyword records, reading a page after a reset in a
// large and a small file, and a hold-and-release round.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "runtime/data_file.h"
#include "runtime/dos_view.h"
#include "app/records.h"
#include "tests/support/bench_support.h"

namespace {

using Clock = kvtest::BenchClock;
using kvtest::Check;
using kvtest::Phrase;
using kvtest::Seconds;

// Both files get their path through Name(), so this is set to a file's path before that file is
// filled or reopened.
std::string g_name;
// The view points into g_name, so a view taken earlier must not be used after g_name is assigned
// again.
std::string_view Name() { return g_name; }

// Seconds per page of 15 records read forward after a reset to the middle record's position.
double PageAfterReset(rt::DataFile& file, kv::KeyRecord& buffer, int count, int rounds) {
  buffer = kv::KeyRecord();
  // For 100,000 records this is Phrase(50000), which leaves far more than the 15 records read
  // after it.
  buffer.PHRASE = Phrase(count / 2);
  Check(file.GetByKey(kv::keys::kKeyPhrase), "get middle");
  // Taken once, before the clock starts, so the timed loop holds only resets and reads; each round
  // returns to this same position.
  const std::string position = file.Position(kv::keys::kKeyPhrase);
  const auto start = Clock::now();
  for (int round = 0; round < rounds; ++round) {
    Check(file.Reset(kv::keys::kKeyPhrase, position), "reset");
    for (int line = 0; line < 15; ++line) Check(file.Next(), "next");
  }
  return Seconds(start) / rounds;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string base = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
  // mkdtemp() overwrites the X characters in place, so pattern then holds the real directory name
  // used for drive C and for the removal at the end.
  std::string pattern = base + "/kv_bench_XXXXXX";
  if (!mkdtemp(pattern.data())) return 1;
  rt::Dos().SetDrives({{'C', pattern}});
  constexpr int kLarge = 100000;
  constexpr int kSmall = 1000;
  constexpr int kRounds = 2000;

  // Both files share this one record buffer, so its contents belong to whichever file used it
  // last.
  kv::KeyRecord buffer;
  rt::DataFile large(kv::KeyDecl(), &buffer, Name);
  g_name = "C:\\LARGE";
  const double add_seconds = kvtest::FillKeywordFile(large, buffer, kLarge);
  std::printf("add %d KEY records: %.2f s (%.1f us per add)\n", kLarge, add_seconds, add_seconds / kLarge * 1e6);

  rt::DataFile small(kv::KeyDecl(), &buffer, Name);
  g_name = "C:\\SMALL";
  kvtest::FillKeywordFile(small, buffer, kSmall);

  large.Close();
  // The name still points to the small file here and must be switched back before the reopen.
  g_name = "C:\\LARGE";
  const auto open_start = Clock::now();
  Check(large.Open(), "reopen");
  std::printf("open of the %d-record file (with the key check): %.1f ms\n", kLarge, Seconds(open_start) * 1e3);

  const double large_page = PageAfterReset(large, buffer, kLarge, kRounds);
  const double small_page = PageAfterReset(small, buffer, kSmall, kRounds);
  // A ratio near 1 means that the cost of a page hardly depends on the file's size.
  std::printf("page of 15 after a reset: %d records %.1f us, %d records %.1f us, ratio %.2f\n", kLarge,
              large_page * 1e6, kSmall, small_page * 1e6, large_page / small_page);

  const auto hold_start = Clock::now();
  for (int round = 0; round < kRounds; ++round) {
    Check(large.Hold(0), "hold");
    // Record numbers start at 1: round 0 reads record 1 and round 1999 reads record 2000.
    Check(large.GetByRecord(static_cast<uint32_t>(round % kLarge + 1)), "held read");
    large.Release();
  }
  std::printf("hold, read and release round: %.1f us\n", Seconds(hold_start) / kRounds * 1e6);

  large.Close();
  small.Close();
  std::filesystem::remove_all(pattern);
  return 0;
}
