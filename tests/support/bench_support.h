// Benchmark helpers: elapsed seconds, stopping at a failed call, and a filled keyword file.
#pragma once

#include <chrono>
#include <string>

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

}  // namespace kvtest
