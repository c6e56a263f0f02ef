// Benchmark helpers: elapsed seconds, stopping at a failed call, a filled keyword file, a measured child.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "runtime/data_file.h"
#include "app/records.h"

namespace kvtest {

using BenchClock = std::chrono::steady_clock;

double Seconds(BenchClock::time_point since);

// A benchmark whose call failed measures nothing: the error is printed and the program ends.
void Check(bool ok, const char* what);

// The key phrase of record n, so that the records sort by n.
std::string Phrase(int n);

// Creates and opens a keyword file of count records added in shuffled key order; returns the
// seconds the adds took.
double FillKeywordFile(rt::DataFile& file, kv::KeyRecord& buffer, int count);

// What one child program cost.
struct ChildRun {
  int exit_code = -1;
  double wall_ms = 0;
  double cpu_ms = 0;    // user and system time: steadier than the wall time on a loaded machine
  double peak_mib = 0;  // the child's own peak resident set
};

// Runs program in directory as cron starts it: no terminal, the environment's settings first, its
// standard input from the host file input (/dev/null when empty), its output discarded.
ChildRun RunChild(const std::string& program, const std::vector<std::string>& args, const std::string& directory,
                  const std::vector<std::pair<std::string, std::string>>& settings = {},
                  const std::string& input = "");

double Median(std::vector<double> values);

}  // namespace kvtest
