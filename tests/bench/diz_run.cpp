// Benchmark: a "/BATCH" FILE_ID.DIZ run over 500 ZIP archives beside 500 bare pkunzip extractions of the same files.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/processing_run.h"
#include "runtime/ui/session.h"
#include "shell/archiver_detect.h"
#include "shell/globals.h"
#include "tests/shell/settings_helper.h"
#include "tests/support/temp_drives.h"

extern char** environ;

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

// One pkunzip run as a bare command would start it, output discarded; its exit code.
int RunBarePkunzip(const std::string& program, const std::string& archive) {
  std::vector<std::string> args = {program, "--", "-+", "-O", "-3", "./" + archive, "FILE_ID.DIZ"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  int status = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) ::waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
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
  kvtest::TempDrives drives("C");
  kv::ClearGlobals();
  kvtest::UseSettings({"/BATCH", "PATH=C:\\BIN"});
  for (const char* dir : {"DATA", "FILES", "UP", "BIN"}) drives.MakeDir('C', dir);
  for (const char* tool : {"pkzip", "pkunzip", "lha"})
    fs::copy_file(std::string(KV_BINARY_DIR) + "/tools/" + tool, drives.Host('C', std::string("BIN/") + tool));
  for (size_t i = 0; i < kArchives; ++i) {
    if (!MakeZip(drives.Host('C', "UP/" + ArchiveName(i)), i)) {
      std::fprintf(stderr, "cannot make the benchmark archives\n");
      return 1;
    }
  }
  kv::ConfigFilePath = "C:\\DATA\\KV_Conf";
  kv::TicFilePath = "C:\\DATA\\KV_TIC";
  kv::KeywordFilePath = "C:\\DATA\\KV_Key";
  for (rt::DataFile* file : {&kv::ConFile, &kv::TicFile, &kv::KeyFile}) {
    file->Create();
    file->Open();
  }
  kv::DetectArchiversOnPath();
  kv::CON.PROCESSDIR = "C:\\UP";
  kv::CON.DEFAULTLISTING = "C:\\FILES\\FILES.BBS";
  kv::CON.DEFAULTPATH = "C:\\FILES";
  kv::CON.BASEDON = "N";
  kv::CON.FORMAT = "P";
  kv::CON.SETDATE = "F";
  kv::CON.MOVE = "B";
  kv::CON.MAXLINES = 10;
  kv::CON.CHECKDIZ = 1;

  const std::string pkunzip = drives.Host('C', "BIN/pkunzip");
  const std::string up = drives.Host('C', "UP");
  const std::string previous_dir = fs::current_path();
  fs::current_path(up);
  // Right after the archives are written the machine is still busy storing them: whichever phase
  // ran first took up to twice as long for the same CPU time. An untimed pass lets that settle.
  auto bare_pass = [&] {
    size_t done = 0;
    for (size_t i = 0; i < kArchives; ++i) {
      if (RunBarePkunzip(pkunzip, ArchiveName(i)) == 0) ++done;
      ::unlink("FILE_ID.DIZ");
    }
    return done;
  };
  bare_pass();
  ::sync();
  const auto bare_start = std::chrono::steady_clock::now();
  const size_t extracted = bare_pass();
  const double bare = Seconds(bare_start);
  fs::current_path(previous_dir);

  const double run = TimedProcessingRun();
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
  kv::ClearGlobals();
  rt::ui::EndSession();
  return 0;
}
