// Benchmark: kvrecast over an old TIC-area table and the TIC.CFG import, at 5,000 and 50,000 areas,
// beside cp of the same file and sqlite3's own bulk insert of the same rows.
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "convert/old_records.h"
#include "runtime/data_file.h"
#include "runtime/errors.h"
#include "runtime/ui/session.h"
#include "runtime/ui/virtual_terminal.h"
#include "setup/tic_cfg_import.h"
#include "app/globals.h"
#include "tests/support/bench_support.h"
#include "tests/support/settings_helper.h"
#include "tests/support/temp_drives.h"

namespace {

using kvtest::Check;
using kvtest::ChildRun;
using kvtest::RunChild;

constexpr const char* kSqlite = "/usr/bin/sqlite3";
constexpr const char* kCp = "/usr/bin/cp";

std::string g_name;
std::string_view Name() { return g_name; }

std::string Tag(int n) { return "AREA" + std::to_string(n); }
std::string Directory(int n) { return "C:\\FILES\\A" + std::to_string(n); }

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The old-layout files kvrecast finds in a data directory: count TIC areas and one configuration.
void MakeOldFiles(int count) {
  kv::OtRecord area{};
  rt::DataFile tic(kv::OtDecl(), &area, Name);
  g_name = "C:\\KV_TIC";
  Check(tic.Create() && tic.Open(), "old TIC file");
  rt::WriteGroup fill(tic);
  Check(fill.Begin(), "begin");
  for (int n = 0; n < count; ++n) {
    area = kv::OtRecord{};
    area.AREA = Tag(n);
    area.PATH = Directory(n);
    area.LISTING = Directory(n) + "\\FILES.BBS";
    Check(tic.Add(), "old area");
  }
  Check(fill.Commit(), "commit");
  tic.Close();
  kv::Oc2Record config{};
  rt::DataFile con(kv::Oc2Decl(), &config, Name);
  g_name = "C:\\KV_CONF";
  Check(con.Create() && con.Open() && con.Add(), "old configuration");
  con.Close();
}

// sqlite3 copying the old table into a new file with the same unique index, in one transaction.
std::string SqliteCopyScript(const std::string& old_file) {
  return "ATTACH '" + old_file + "' AS old;\n"
         "BEGIN;\n"
         "CREATE TABLE kv_records(recno INTEGER PRIMARY KEY, image BLOB NOT NULL, k0_0);\n"
         "CREATE UNIQUE INDEX kv_key0 ON kv_records(k0_0);\n"
         "INSERT INTO kv_records(image, k0_0) SELECT image || zeroblob(145), k0_0 FROM old.kv_records;\n"
         "COMMIT;\n";
}

// sqlite3 inserting the rows of count areas from a script of INSERT statements, in one transaction.
std::string SqliteInsertScript(int count) {
  std::string script =
      "BEGIN;\nCREATE TABLE kv_records(recno INTEGER PRIMARY KEY, image BLOB NOT NULL, k0_0);\n"
      "CREATE UNIQUE INDEX kv_key0 ON kv_records(k0_0);\n";
  for (int n = 0; n < count; ++n) {
    script += "INSERT INTO kv_records(image, k0_0) VALUES (zeroblob(421), '" + Tag(n) + "');\n";
  }
  return script + "COMMIT;\n";
}

ChildRun Sqlite(const std::string& dir, const std::string& database, const std::string& script) {
  const std::string script_file = dir + "/bench.sql";
  WriteText(script_file, script);
  std::filesystem::remove(dir + "/" + database);
  ChildRun run = RunChild(kSqlite, {"-bail", database}, dir, {}, script_file);
  Check(run.exit_code == 0, "sqlite3");
  return run;
}

void PrintLine(const char* what, const ChildRun& run) {
  std::printf("    %-34s %9.1f ms wall %9.1f ms CPU\n", what, run.wall_ms, run.cpu_ms);
}

void Kvrecast(const std::string& kvrecast, int count) {
  kvtest::TempDrives drives("C");
  const std::string dir = drives.Root('C');
  MakeOldFiles(count);
  const std::string old_file = dir + "/KV_TIC.DAT";
  const ChildRun cp = RunChild(kCp, {old_file, dir + "/COPY.DAT"}, dir);
  Check(cp.exit_code == 0, "cp");
  const ChildRun sqlite = Sqlite(dir, "SQLCOPY.DB", SqliteCopyScript(old_file));
  const ChildRun own = RunChild(kvrecast, {}, dir);
  Check(own.exit_code == 0, "kvrecast");

  kv::TicRecord area{};
  rt::DataFile converted(kv::TicDecl(), &area, Name);
  g_name = "C:\\KV_TIC";
  Check(converted.Open() && converted.Records() == static_cast<uint32_t>(count), "converted areas");
  converted.Close();

  const double megabytes = static_cast<double>(std::filesystem::file_size(dir + "/COPY.DAT")) / 1048576.0;
  std::printf("  kvrecast over %d old TIC areas (%.1f MiB):\n", count, megabytes);
  PrintLine("kvrecast", own);
  PrintLine("cp of the old file", cp);
  PrintLine("sqlite3 copying the table", sqlite);
  std::printf("    ratio kvrecast / sqlite3: wall %.1f, CPU %.1f; kvrecast / cp: wall %.1f\n",
              own.wall_ms / sqlite.wall_ms, own.cpu_ms / sqlite.cpu_ms, own.wall_ms / cp.wall_ms);
}

double CpuMs() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& t) { return 1e3 * static_cast<double>(t.tv_sec) + 1e-3 * static_cast<double>(t.tv_usec); };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The import as Setup runs it, on a screen that no terminal shows.
void Import(int count) {
  kvtest::TempDrives drives("C");
  const std::string dir = drives.Root('C');
  std::string cfg;
  for (int n = 0; n < count; ++n) cfg += "AREA " + Directory(n) + " " + Tag(n) + "\r\n2:250/" + std::to_string(n) + " pw\r\n";
  WriteText(dir + "/TIC.CFG", cfg);
  kvtest::UseSettings({});
  kv::ClearGlobals();
  kv::TicFilePath = "C:\\KV_TIC";
  Check(kv::TicFile.Create() && kv::TicFile.Open(), "TIC file");
  kv::WorkTextFileName = "C:\\TIC.CFG";
  rt::ui::StartSession(std::make_unique<rt::ui::VirtualTerminal>());
  const double cpu_start = CpuMs();
  const auto start = kvtest::BenchClock::now();
  kv::ImportTicCfg();
  ChildRun own;
  own.wall_ms = kvtest::Seconds(start) * 1e3;
  own.cpu_ms = CpuMs() - cpu_start;
  rt::ui::EndSession();
  Check(kv::TicFile.Records() == static_cast<uint32_t>(count), "imported areas");
  kv::TicFile.Close();
  const ChildRun sqlite = Sqlite(dir, "SQLINS.DB", SqliteInsertScript(count));

  std::printf("  import of %d areas from TIC.CFG:\n", count);
  PrintLine("Setup > Import from TIC.CFG", own);
  PrintLine("sqlite3 inserting the rows", sqlite);
  std::printf("    ratio import / sqlite3: wall %.1f, CPU %.1f\n", own.wall_ms / sqlite.wall_ms,
              own.cpu_ms / sqlite.cpu_ms);
}

}  // namespace

// argv[1]: another kvrecast program to measure (an older build, for a before-and-after figure).
int main(int argc, char** argv) {
  const std::string kvrecast = argc > 1 ? argv[1] : KV_BINARY_DIR "/convert/kvrecast";
  if (!std::filesystem::exists(kvrecast)) {
    std::fprintf(stderr, "build the kvrecast target first\n");
    return 1;
  }
  kvtest::UseSettings({});
  std::printf("Bulk writes (goals: kvrecast over 50,000 areas and an import of 20,000, each at most 2 s)\n");
  for (int count : {5000, 50000}) Kvrecast(kvrecast, count);
  for (int count : {5000, 20000, 50000}) Import(count);
  return 0;
}
