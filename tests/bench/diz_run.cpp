// Benchmark: a "/BATCH" FILE_ID.DIZ run over 500 ZIP archives beside 500 bare pkunzip extractions of the same files.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/archiver_commands.h"
#include "engine/processing_run.h"
#include "runtime/child_program.h"
#include "runtime/dos_view.h"
#include "runtime/errors.h"
#include "runtime/listing_cache.h"
#include "runtime/ui/session.h"
#include "shell/archiver_detect.h"
#include "shell/globals.h"
#include "tests/shell/settings_helper.h"
#include "tests/support/archive_maker.h"
#include "tests/support/run_data.h"
#include "tests/support/temp_drives.h"

namespace {

constexpr size_t kArchives = 500;

std::string ArchiveName(size_t n) {
  char name[16];
  std::snprintf(name, sizeof name, "DIZ%05zu.ZIP", n);
  return name;
}

// A ZIP with a three-line FILE_ID.DIZ and a README.TXT of about 4 KB, deflated as usual.
bool MakeZip(const std::string& host_path, size_t n) {
  static const std::string readme = [] {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "A line of the read-me file that pads the archive.\r\n";
    return text;
  }();
  const std::string diz = "Benchmark archive number " + std::to_string(n) +
                          "\r\nA second line of the description\r\nand a third one\r\n";
  int error = 0;
  zip_t* archive = zip_open(host_path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) return false;
  for (const auto& [name, text] : {std::pair<const char*, const std::string*>{"FILE_ID.DIZ", &diz}, {"README.TXT", &readme}}) {
    zip_source_t* source = zip_source_buffer(archive, text->data(), text->size(), 0);
    if (source == nullptr || zip_file_add(archive, name, source, ZIP_FL_ENC_CP437) < 0) {
      zip_source_free(source);
      zip_discard(archive);
      return false;
    }
  }
  return zip_close(archive) == 0;
}

// One extraction as the pass starts it (same command line, environment and spawn), output
// discarded, with none of the pass's own work around it; its result code.
int RunBarePkunzip(const std::string& archive) {
  return rt::RunPlain(kv::ExtractCommandLine(kv::ArchiveKind::kZip, archive, "FILE_ID.DIZ"),
                      rt::screen_mode::kLeaveDisplay);
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// CPU seconds used so far by this process (RUSAGE_SELF) or by its children that have ended
// (RUSAGE_CHILDREN). Unlike the wall times, they do not grow while other work loads the machine.
double CpuSeconds(int who) {
  rusage usage{};
  ::getrusage(who, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs the processing run with the archivers' output sent to /dev/null, as in the bare runs.
double TimedProcessingRun() {
  std::fflush(stdout);
  const int saved_out = ::dup(STDOUT_FILENO);
  const int null_out = ::open("/dev/null", O_WRONLY);
  ::dup2(null_out, STDOUT_FILENO);
  const auto start = std::chrono::steady_clock::now();
  kv::RunProcessing();
  const double took = Seconds(start);
  std::fflush(stdout);
  ::dup2(saved_out, STDOUT_FILENO);
  ::close(null_out);
  ::close(saved_out);
  return took;
}

}  // namespace

int main() {
  namespace fs = std::filesystem;
  rt::ui::StartUnattended();
  rt::host::Listings().UseWatches();  // as kestrova runs
  kvtest::TempDrives drives("C");
  kv::ClearGlobals();
  kvtest::UseSettings({"/BATCH", "PATH=C:\\BIN"});
  for (const char* dir : {"DATA", "FILES", "UP"}) drives.MakeDir('C', dir);
  if (!kvtest::InstallPrograms(drives, 'C')) {
    std::fprintf(stderr, "build the pkzip, pkunzip, lha and kvcmd targets first\n");
    return 1;
  }
  for (size_t i = 0; i < kArchives; ++i) {
    if (!MakeZip(drives.Host('C', "UP/" + ArchiveName(i)), i)) {
      std::fprintf(stderr, "cannot make the benchmark archives\n");
      return 1;
    }
  }
  if (!kvtest::CreateDataFiles()) {
    std::fprintf(stderr, "cannot create the data files: %s\n", rt::ErrorText().c_str());
    return 1;
  }
  kv::DetectArchiversOnPath();
  kvtest::UsePlainRun();
  kv::CON.CHECKDIZ = 1;

  const std::string previous_dir = rt::Dos().CurrentDirectory();
  rt::Dos().ChangeDirectory("C:\\UP");
  size_t extracted = 0;
  const double children_before_bare = CpuSeconds(RUSAGE_CHILDREN);
  const auto bare_start = std::chrono::steady_clock::now();
  for (size_t i = 0; i < kArchives; ++i) {
    if (RunBarePkunzip(ArchiveName(i)) == 0) ++extracted;
    ::unlink("FILE_ID.DIZ");
  }
  const double bare = Seconds(bare_start);
  const double bare_children_cpu = CpuSeconds(RUSAGE_CHILDREN) - children_before_bare;
  rt::Dos().ChangeDirectory(previous_dir);

  const double self_before_run = CpuSeconds(RUSAGE_SELF);
  const double children_before_run = CpuSeconds(RUSAGE_CHILDREN);
  const double run = TimedProcessingRun();
  const double run_self_cpu = CpuSeconds(RUSAGE_SELF) - self_before_run;
  const double run_children_cpu = CpuSeconds(RUSAGE_CHILDREN) - children_before_run;
  size_t listed = 0;
  for (const auto& entry : fs::directory_iterator(drives.Host('C', "FILES")))
    if (entry.path().extension() == ".ZIP") ++listed;

  std::printf("FILE_ID.DIZ pass, /BATCH, %zu ZIP archives (stand-in pkunzip, listing and move)\n", kArchives);
  std::printf("  bare pkunzip extractions: %8.3f s  %7.3f ms per archive  (%zu extracted)\n", bare,
              1000.0 * bare / kArchives, extracted);
  std::printf("  processing run:           %8.3f s  %7.3f ms per archive  (%zu described and moved)\n", run,
              1000.0 * run / kArchives, listed);
  std::printf("  ratio run / bare extractions: %.2f; Kestrova's own share: %.3f ms per archive\n", run / bare,
              1000.0 * (run - bare) / kArchives);
  std::printf("  CPU per archive: pkunzip %.3f ms in the bare runs, %.3f ms in the run; Kestrova itself %.3f ms"
              " (%.2f of pkunzip's)\n",
              1000.0 * bare_children_cpu / kArchives, 1000.0 * run_children_cpu / kArchives,
              1000.0 * run_self_cpu / kArchives, run_self_cpu / run_children_cpu);
  kv::ClearGlobals();
  rt::ui::EndSession();
  return 0;
}
