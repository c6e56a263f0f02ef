// Benchmark: a "/BATCH" FILE_ID.DIZ run over 500 ZIP archives beside the least a perfect tool does,
// and one extraction by each stand-in archiver beside the system's own, for each method.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/archiver_commands.h"
#include "engine/processing_run.h"
#include "runtime/child_program.h"
#include "runtime/dos_view.h"
#include "runtime/errors.h"
#include "runtime/listing_cache.h"
#include "runtime/resolved_names.h"
#include "runtime/ui/session.h"
#include "app/archiver_detect.h"
#include "app/globals.h"
#include "tests/support/settings_helper.h"
#include "tests/support/archive_maker.h"
#include "tests/support/lh1_encoder.h"
#include "tests/support/old_zip_methods.h"
#include "tests/support/run_data.h"
#include "tests/support/temp_drives.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr size_t kArchives = 500;
constexpr int kRounds = 300;

// Five digits after DIZ fill the eight characters of a DOS name: 42 gives "DIZ00042.ZIP".
std::string ArchiveName(size_t n) {
  char name[16];
  std::snprintf(name, sizeof name, "DIZ%05zu.ZIP", n);
  return name;
}

std::string Description(size_t n) {
  return "Benchmark archive number " + std::to_string(n) + "\r\nA second line of the description\r\nand a third one\r\n";
}

// A ZIP with a three-line FILE_ID.DIZ and a README.TXT of about 4 KB, deflated as usual.
bool MakeZip(const std::string& host_path, size_t n) {
  static const std::string readme = [] {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "A line of the read-me file that pads the archive.\r\n";
    return text;
  }();
  const std::string diz = Description(n);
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

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double CpuOf(const rusage& usage) {
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// CPU seconds used so far by this process (RUSAGE_SELF) or by its children that have ended
// (RUSAGE_CHILDREN). Unlike the wall times, they do not grow while other work loads the machine.
double CpuSeconds(int who) {
  rusage usage{};
  ::getrusage(who, &usage);
  return CpuOf(usage);
}

struct Spawned {
  int exit_code = -1;
  std::string output;  // standard output, when asked for
  double cpu = 0;      // of this child alone
};

// Runs a host program in the current directory with standard error (and, unless its output is
// wanted, standard output) to /dev/null.
Spawned Spawn(const std::vector<std::string>& args, bool want_output) {
  int pipe_fds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  if (want_output && ::pipe2(pipe_fds, O_CLOEXEC) == 0) {
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  Spawned result;
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    if (pipe_fds[1] >= 0) ::close(pipe_fds[1]);
    char buffer[4096];
    ssize_t n;
    while (pipe_fds[0] >= 0 && (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, n);
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    result.cpu = CpuOf(usage);
  } else if (pipe_fds[1] >= 0) {
    ::close(pipe_fds[1]);
  }
  if (pipe_fds[0] >= 0) ::close(pipe_fds[0]);
  posix_spawn_file_actions_destroy(&actions);
  return result;
}

std::string ReadFile(const std::string& path) {
  std::string text;
  if (FILE* in = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, n);
    std::fclose(in);
  }
  return text;
}

struct LoopFigures {
  double wall = 0;
  double children_cpu = 0;
  double self_cpu = 0;
  size_t described = 0;
};

// The least a perfect tool does per archive, in the current directory: get the member's text
// (describe), append the archive's name and that text to the listing, rename the archive into
// the destination. describe gives "" when it found no description.
LoopFigures PerfectLoop(const std::string& destination, const std::function<std::string(const std::string&)>& describe) {
  LoopFigures figures;
  const double self_before = CpuSeconds(RUSAGE_SELF);
  const double children_before = CpuSeconds(RUSAGE_CHILDREN);
  const auto start = std::chrono::steady_clock::now();
  const int listing = ::open((destination + "/FILES.BBS").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  for (size_t i = 0; i < kArchives; ++i) {
    const std::string name = ArchiveName(i);
    const std::string entry = name + "  " + describe(name);
    if (entry.size() > name.size() + 2) ++figures.described;
    if (::write(listing, entry.data(), entry.size()) < 0) break;
    ::rename(name.c_str(), (destination + "/" + name).c_str());
  }
  ::close(listing);
  figures.wall = Seconds(start);
  figures.children_cpu = CpuSeconds(RUSAGE_CHILDREN) - children_before;
  figures.self_cpu = CpuSeconds(RUSAGE_SELF) - self_before;
  return figures;
}

// Runs the processing run with the archivers' output sent to /dev/null, as in the loops.
LoopFigures TimedProcessingRun() {
  std::fflush(stdout);
  const int saved_out = ::dup(STDOUT_FILENO);
  const int null_out = ::open("/dev/null", O_WRONLY);
  ::dup2(null_out, STDOUT_FILENO);
  LoopFigures figures;
  const double self_before = CpuSeconds(RUSAGE_SELF);
  const double children_before = CpuSeconds(RUSAGE_CHILDREN);
  const auto start = std::chrono::steady_clock::now();
  kv::RunProcessing();
  figures.wall = Seconds(start);
  figures.children_cpu = CpuSeconds(RUSAGE_CHILDREN) - children_before;
  figures.self_cpu = CpuSeconds(RUSAGE_SELF) - self_before;
  std::fflush(stdout);
  ::dup2(saved_out, STDOUT_FILENO);
  ::close(null_out);
  ::close(saved_out);
  return figures;
}

void CopyArchives(const std::string& from, const std::string& to) {
  for (size_t i = 0; i < kArchives; ++i) fs::copy_file(from + "/" + ArchiveName(i), to + "/" + ArchiveName(i));
}

struct CallFigures {
  double cpu_ms = 0;
  double wall_ms = 0;
  int wrong = 0;  // calls that did not give the member's text
};

// One call of a program that extracts FILE_ID.DIZ: into the file it names, or to its standard
// output when extracts is empty; /bin/true checks nothing.
struct Call {
  std::vector<std::string> args;
  std::string extracts;
  bool checked = true;
};

// Each program once per round, for kRounds rounds, the extracted file removed after every call:
// taking turns, the programs meet a change in the machine's load alike. Every call must give
// expected, or a reference that extracts nothing would look cheap. Figures per call, in order.
std::vector<CallFigures> TakingTurns(const std::vector<Call>& calls, const std::string& expected) {
  std::vector<CallFigures> figures(calls.size());
  for (int round = 0; round < kRounds; ++round) {
    for (size_t which = 0; which < calls.size(); ++which) {
      const Call& call = calls[which];
      const auto start = std::chrono::steady_clock::now();
      const Spawned run = Spawn(call.args, call.checked && call.extracts.empty());
      figures[which].wall_ms += 1000.0 * Seconds(start) / kRounds;
      figures[which].cpu_ms += 1000.0 * run.cpu / kRounds;
      if (!call.checked) continue;
      const std::string got = call.extracts.empty() ? run.output : ReadFile(call.extracts);
      if (run.exit_code != 0 || got != expected) ++figures[which].wrong;
      if (!call.extracts.empty()) ::unlink(call.extracts.c_str());
    }
  }
  return figures;
}

std::string Wrong(const CallFigures& f) {
  return f.wrong == 0 ? "" : " (" + std::to_string(f.wrong) + " calls WRONG)";
}

// Ours, the system's own and /bin/true (the floor of a spawn) taking turns.
void PrintComparison(const char* what, const char* ours_name, const Call& ours, const char* system_name,
                     const Call& system, const std::string& expected) {
  const std::vector<CallFigures> f = TakingTurns({ours, system, {{"/bin/true"}, "", false}}, expected);
  std::printf("  %-22s %-7s %6.3f ms CPU %7.3f ms wall%s | %-8s %6.3f ms CPU %7.3f ms wall%s | /bin/true %6.3f ms CPU"
              " %7.3f ms wall | CPU ratio %.2f, wall above /bin/true %.2f\n",
              what, ours_name, f[0].cpu_ms, f[0].wall_ms, Wrong(f[0]).c_str(), system_name, f[1].cpu_ms, f[1].wall_ms,
              Wrong(f[1]).c_str(), f[2].cpu_ms, f[2].wall_ms, f[0].cpu_ms / f[1].cpu_ms,
              (f[0].wall_ms - f[2].wall_ms) / (f[1].wall_ms - f[2].wall_ms));
}

// pkunzip beside "unzip -p" on one ZIP archive.
void CompareZip(const char* what, const std::string& bin, const std::string& archive, const std::string& expected) {
  PrintComparison(what, "pkunzip", {{bin + "/pkunzip", "-O", archive, "FILE_ID.DIZ"}, "FILE_ID.DIZ"}, "unzip -p",
                  {{"/usr/bin/unzip", "-p", archive, "FILE_ID.DIZ"}, ""}, expected);
}

// lha beside lhasa, which extracts the member under the name it lists: DOS names in lower case.
void CompareLha(const char* what, const std::string& bin, const std::string& archive, const std::string& expected) {
  PrintComparison(what, "lha", {{bin + "/lha", "E", "-O", archive, "FILE_ID.DIZ"}, "FILE_ID.DIZ"}, "lhasa",
                  {{"/usr/bin/lhasa", "eqf", archive, "file_id.diz"}, "file_id.diz"}, expected);
}

}  // namespace

int main() {
  rt::ui::StartUnattended();
  rt::host::Listings().UseWatches();  // as kestrova runs
  rt::host::KnownNames().UseWatches();
  kvtest::TempDrives drives("C");
  kv::ClearGlobals();
  kvtest::UseSettings({"/BATCH", "PATH=C:\\BIN"});
  for (const char* dir : {"DATA", "FILES", "UP", "ARCHIVES", "REF", "REF/OUT", "OWN", "OWN/OUT", "CALLS"})
    drives.MakeDir('C', dir);
  if (!kvtest::InstallPrograms(drives, 'C')) {
    std::fprintf(stderr, "build the pkzip, pkunzip, lha and kvcmd targets first\n");
    return 1;
  }
  for (size_t i = 0; i < kArchives; ++i) {
    if (!MakeZip(drives.Host('C', "ARCHIVES/" + ArchiveName(i)), i)) {
      std::fprintf(stderr, "cannot make the benchmark archives\n");
      return 1;
    }
  }
  for (const char* dir : {"UP", "REF", "OWN"}) CopyArchives(drives.Host('C', "ARCHIVES"), drives.Host('C', dir));
  if (!kvtest::CreateDataFiles()) {
    std::fprintf(stderr, "cannot create the data files: %s\n", rt::ErrorText().c_str());
    return 1;
  }
  kv::DetectArchiversOnPath();
  kvtest::UsePlainRun();
  kv::CON.CHECKDIZ = 1;
  const std::string bin = drives.Host('C', "BIN");
  const std::string previous_dir = rt::Dos().CurrentDirectory();

  // The system's unzip prints the member; the benchmark appends it and renames the archive.
  rt::Dos().ChangeDirectory("C:\\REF");
  const LoopFigures unzip_loop = PerfectLoop(drives.Host('C', "REF/OUT"), [](const std::string& archive) {
    return Spawn({"/usr/bin/unzip", "-p", archive, "FILE_ID.DIZ"}, true).output;
  });
  // The same with the stand-in, started as the pass starts it, then the extracted file read.
  rt::Dos().ChangeDirectory("C:\\OWN");
  const LoopFigures own_loop = PerfectLoop(drives.Host('C', "OWN/OUT"), [](const std::string& archive) {
    kv::RunExtractCommand(kv::ExtractCommandLine(kv::ArchiveKind::kZip, archive, "FILE_ID.DIZ"));
    std::string text = ReadFile("FILE_ID.DIZ");
    ::unlink("FILE_ID.DIZ");
    return text;
  });
  rt::Dos().ChangeDirectory(previous_dir);
  const LoopFigures run = TimedProcessingRun();
  size_t listed = 0;
  for (const auto& entry : fs::directory_iterator(drives.Host('C', "FILES")))
    if (entry.path().extension() == ".ZIP") ++listed;

  // Per call: one member out of one archive, ours beside the system's own, for today's methods and
  // the old ones that other decoders read for the stand-ins.
  const std::string calls = drives.Host('C', "CALLS");
  const std::string diz = Description(0);
  const kvtest::ArchiveMembers members = {{"FILE_ID.DIZ", diz}, {"README.TXT", std::string(4000, 'r')}};
  fs::copy_file(drives.Host('C', "ARCHIVES/" + ArchiveName(0)), calls + "/ONE.ZIP");
  if (!kvtest::MakeArchive(drives, 'C', "CALLS/ONE.LZH", kvtest::Packer::kLha, members)) {
    std::fprintf(stderr, "cannot make the LHA archive\n");
    return 1;
  }
  kvtest::MakeOldMethodZip(calls + "/SHRUNK.ZIP", members, kvtest::OldZipMethod::kShrunk);
  kvtest::MakeOldMethodZip(calls + "/IMPLODED.ZIP", members, kvtest::OldZipMethod::kImploded);
  kvtest::MakeOldMethodZip(calls + "/DEFL64.ZIP", members, kvtest::OldZipMethod::kDeflate64);
  kvtest::MakeLh1Archive(calls + "/LH1.LZH", members);
  fs::current_path(calls);
  auto ms = [](double seconds) { return 1000.0 * seconds / kArchives; };
  std::printf("FILE_ID.DIZ pass, /BATCH, %zu ZIP archives: described, listed and moved\n", kArchives);
  std::printf("  reference, unzip -p + append + rename: %8.3f s  %7.3f ms per archive  (%zu described)\n",
              unzip_loop.wall, ms(unzip_loop.wall), unzip_loop.described);
  std::printf("  reference, stand-in pkunzip + append + rename: %8.3f s  %7.3f ms per archive  (%zu described)\n",
              own_loop.wall, ms(own_loop.wall), own_loop.described);
  std::printf("  processing run:                       %8.3f s  %7.3f ms per archive  (%zu described and moved)\n",
              run.wall, ms(run.wall), listed);
  std::printf("  ratio run / unzip reference: %.2f;  run / stand-in reference: %.2f\n", run.wall / unzip_loop.wall,
              run.wall / own_loop.wall);
  std::printf("  CPU per archive: unzip reference %.3f ms (unzip %.3f), stand-in reference %.3f ms (pkunzip %.3f),"
              " run %.3f ms (pkunzip %.3f, Kestrova %.3f)\n",
              ms(unzip_loop.children_cpu + unzip_loop.self_cpu), ms(unzip_loop.children_cpu),
              ms(own_loop.children_cpu + own_loop.self_cpu), ms(own_loop.children_cpu),
              ms(run.children_cpu + run.self_cpu), ms(run.children_cpu), ms(run.self_cpu));
  std::printf("One extraction of FILE_ID.DIZ, %d calls of each program, taking turns\n", kRounds);
  CompareZip("deflated ZIP", bin, "ONE.ZIP", diz);
  CompareLha("stored LZH (-lh0-)", bin, "ONE.LZH", diz);
  CompareZip("shrunk ZIP", bin, "SHRUNK.ZIP", diz);
  CompareZip("imploded ZIP", bin, "IMPLODED.ZIP", diz);
  CompareZip("deflate64 ZIP", bin, "DEFL64.ZIP", diz);
  CompareLha("-lh1- LZH", bin, "LH1.LZH", diz);
  kv::ClearGlobals();
  rt::ui::EndSession();
  return 0;
}
