// Tests' recording child program: installs record_run.sh and parses the runs it appended to its record file.
#include "tests/support/child_recorder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kvtest {
namespace fs = std::filesystem;

namespace {
// Steers the recording script through environment variables and reads back what it wrote. The
// constructor names the record file and empties it, the setters change how later runs behave, and
// Runs turns the file's key=value lines into one RecordedRun per block. The variables belong to
// the whole test process, so two recorders alive at the same time would overwrite each other's
// settings.
constexpr const char* kVariables[] = {"KV_RECORD_FILE", "KV_RECORD_EXIT", "KV_RECORD_EXIT_PLAIN", "KV_RECORD_KILL"};
}  // namespace

ChildRecorder::ChildRecorder(std::string bin_dir) : bin_dir_(std::move(bin_dir)) {
  fs::create_directories(bin_dir_);
  record_file_ = bin_dir_ + "/runs.txt";
  setenv("KV_RECORD_FILE", record_file_.c_str(), 1);
  ClearRuns();
}

ChildRecorder::~ChildRecorder() {
  for (const char* name : kVariables) unsetenv(name);
}

void ChildRecorder::Install(std::string_view host_name) const {
  fs::path target = fs::path(bin_dir_) / host_name;
  fs::copy_file(fs::path(KV_SOURCE_DIR) / "tests/support/record_run.sh", target, fs::copy_options::overwrite_existing);
  // Sets the mode explicitly, so the copy can be started whatever mode the script has in the
  // source tree.
  fs::permissions(target, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

void ChildRecorder::SetExitCode(int code) const { setenv("KV_RECORD_EXIT", std::to_string(code).c_str(), 1); }

void ChildRecorder::SetPlainExitCode(int code) const {
  setenv("KV_RECORD_EXIT_PLAIN", std::to_string(code).c_str(), 1);
}

void ChildRecorder::SetKilledBySignal(bool on) const {
  if (on) {
    setenv("KV_RECORD_KILL", "1", 1);
  } else {
    // Removed, not set to 0, so that switching off equals never having switched on.
    unsetenv("KV_RECORD_KILL");
  }
}

std::vector<RecordedRun> ChildRecorder::Runs() const {
  std::vector<RecordedRun> runs;
  std::ifstream in(record_file_);
  RecordedRun current;
  for (std::string line; std::getline(in, line);) {
    if (line == "end") {
      // A run counts only once its "end" line is read; a block that breaks off before it is left
      // out.
      runs.push_back(current);
      current = RecordedRun{};
      continue;
    }
    // Splits at the first "=" only, so "arg=a=b" gives the argument "a=b".
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq);
    std::string value = line.substr(eq + 1);
    if (key == "run") current.run = value;
    if (key == "cwd") current.cwd = value;
    if (key == "stdin") current.stdin_target = value;
    if (key == "stdout") current.stdout_target = value;
    if (key == "arg") current.args.push_back(value);
    if (key == "text") current.texts.push_back(value);
    if (key == "env") {
      // The value is itself NAME=value: "env=PATH=C:\BIN" is stored as PATH with C:\BIN. A name
      // without "=" gets an empty value.
      size_t at = value.find('=');
      current.env[value.substr(0, at)] = at == std::string::npos ? std::string() : value.substr(at + 1);
    }
  }
  return runs;
}

void ChildRecorder::ClearRuns() const { std::ofstream(record_file_, std::ios::trunc); }

}  // namespace kvtest
