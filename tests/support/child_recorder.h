// Tests' recording child program: record_run.sh installed under program names, and the runs it recorded.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kvtest {

struct RecordedRun {
  std::string run;            // PLAIN or SWAP
  std::string cwd;
  std::string stdin_target;   // what standard input was (/dev/null)
  std::string stdout_target;
  std::vector<std::string> args;
  std::vector<std::string> texts;  // lines of the arguments that named files
  std::map<std::string, std::string> env;  // the settings variables it saw: PATH, COMSPEC, DRIVE_C, DRIVE_D, drive_c
};

// Installs copies of the recorder into bin_dir (made when missing) and points it at a record file
// there; the environment settings it reads are cleared again by the destructor.
class ChildRecorder {
 public:
  explicit ChildRecorder(std::string bin_dir);
  ~ChildRecorder();
  ChildRecorder(const ChildRecorder&) = delete;
  ChildRecorder& operator=(const ChildRecorder&) = delete;

  // An executable host file NAME in bin_dir ("pkunzip", "arj").
  void Install(std::string_view host_name) const;
  void SetExitCode(int code) const;
  // The exit code of plain runs only (the swapping runs keep SetExitCode's).
  void SetPlainExitCode(int code) const;
  void SetKilledBySignal(bool on) const;

  std::vector<RecordedRun> Runs() const;
  void ClearRuns() const;
  const std::string& BinDir() const { return bin_dir_; }

 private:
  std::string bin_dir_;
  std::string record_file_;
};

}  // namespace kvtest
