// Benchmark of the browse engine over keyword files of 1,000 and 100,000 records: opening a browse,
// paging down ten pages and locating a value, on the virtual terminal. The cost of a page must not
// grow with the file: the ratio of the two sizes' per-page times is printed.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/browse_engine.h"
#include "app/records.h"
#include "runtime/data_file.h"
#include "runtime/dos_view.h"
#include "runtime/ui/ui.h"
#include "runtime/ui/virtual_terminal.h"
#include "tests/support/bench_support.h"

namespace {

namespace ui = rt::ui;
using Clock = kvtest::BenchClock;
using kvtest::FillKeywordFile;
using kvtest::Phrase;
using Line = rt::FString<99>;

constexpr int kRounds = 200;
constexpr int kPages = 10;

std::string g_name;
std::string_view Name() { return g_name; }

// One browse of a keyword-browse-sized window (a heading and 15 page lines, 74 columns of 99-character
// lines) that ends at Esc; returns its seconds.
double Browse(rt::DataFile& file, kv::KeyRecord& buffer, const std::vector<int>& keys) {
  ui::VirtualSession session;
  for (int key : keys) session->Key(key);
  rt::Queue<Line> list;
  list.buffer = "Phrase               Phrase 2             Phrase 3             Path";
  list.Add();
  ui::Window window{ui::WindowDecl{
      .height = 20, .width = 78, .controls = {ui::List(2, 2, 16, 74, list).Fixed(1).Ends(kv::BrowseListEnds()),
                                              ui::Button(19, 2, " &Close ").Key(ui::kEsc),
                                              ui::Entry(19, 20, "s20", &buffer.PHRASE)}}};
  const int close = window.FieldNumber(" &Close ");
  const auto start = Clock::now();
  window.Open();
  kv::BrowseEngineBegin(window, 1, window.FieldNumber(&buffer.PHRASE));
  kv::BrowseQueue<Line> lines(list);
  for (;;) {
    const kv::BrowseEvent event = kv::BrowseEngineStep(file, kv::keys::kKeyPhrase, lines);
    if (event == kv::kBrowseFormatLine) {
      std::string line(60, ' ');
      line.replace(0, 20, buffer.PHRASE.view());
      line.replace(21, 20, buffer.PHRASE2.view());
      line.replace(42, 20, buffer.PHRASE3.view());
      list.buffer = line + buffer.PATH.str();
    } else if (event == kv::kBrowsePrepareLocate) {
      buffer.PHRASE2.Clear();
      buffer.PHRASE3.Clear();
    } else if (event == kv::kBrowseControlAccepted && window.Completed() == close) {
      break;
    }
  }
  kv::BrowseEngineEnd();
  window.Close();
  return kvtest::Seconds(start);
}

double Median(const std::function<double()>& run) {
  std::vector<double> times;
  for (int i = 0; i < kRounds; ++i) times.push_back(run());
  std::nth_element(times.begin(), times.begin() + kRounds / 2, times.end());
  return times[kRounds / 2];
}

struct Figures {
  double open, page, locate;
};

Figures Measure(int count) {
  kv::KeyRecord buffer;
  rt::DataFile file(kv::KeyDecl(), &buffer, Name);
  FillKeywordFile(file, buffer, count);
  std::vector<int> paging(kPages + 1, ui::kPgDn);  // the first PgDn only moves to the last line
  paging.push_back(ui::kEsc);
  std::vector<int> locate;
  for (char c : Phrase(count * 9 / 10)) locate.push_back(static_cast<unsigned char>(c));
  locate.push_back(ui::kEnter);
  locate.push_back(ui::kEsc);
  const double open = Median([&] { return Browse(file, buffer, {ui::kEsc}); });
  const double paged = Median([&] { return Browse(file, buffer, paging); });
  const double located = Median([&] { return Browse(file, buffer, locate); });
  file.Close();
  return {open, (paged - open) / kPages, located - open};
}

}  // namespace

int main() {
  char pattern[] = "/tmp/kv_bench_browse_XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::string dir = pattern;
  rt::Dos().SetDrives({{'C', dir}});
  kv::InitBrowseEngineData();

  g_name = "C:\\SMALL";
  const Figures small = Measure(1000);
  g_name = "C:\\LARGE";
  const Figures large = Measure(100000);
  std::filesystem::remove_all(dir);

  std::printf("browse of a keyword file (median of %d rounds, ms)\n", kRounds);
  std::printf("%-16s %10s %10s\n", "", "1,000", "100,000");
  std::printf("%-16s %10.3f %10.3f\n", "open (one page)", small.open * 1e3, large.open * 1e3);
  std::printf("%-16s %10.3f %10.3f\n", "per page down", small.page * 1e3, large.page * 1e3);
  std::printf("%-16s %10.3f %10.3f\n", "locate", small.locate * 1e3, large.locate * 1e3);
  std::printf("per-page cost ratio 100,000 / 1,000: %.2f (aim: within 1.2)\n", large.page / small.page);
  std::printf("open cost ratio 100,000 / 1,000: %.2f\n", large.open / small.open);
  return 0;
}
