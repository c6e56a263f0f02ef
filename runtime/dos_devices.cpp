// Printing to DOS devices: the setting of each device name says where its bytes go on the host.
#include "runtime/dos_devices.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <optional>
#include <vector>

#include "runtime/child_program.h"
#include "runtime/errors.h"
#include "runtime/host_files.h"
#include "runtime/settings.h"
#include "runtime/strings.h"

namespace rt {
namespace {

constexpr std::array<std::string_view, 6> kDevices = {"LPT1", "LPT2", "LPT3", "LPT4", "COM1", "COM2"};

// The device's setting; nullopt for a name that is no device or a device without a setting.
std::optional<std::string> DeviceSetting(std::string_view device) {
  const std::string name = Upper(Clip(device));
  bool known = false;
  for (std::string_view d : kDevices) known = known || d == name;
  if (!known) return std::nullopt;
  std::string value = Config().Lookup(name);
  if (value.empty()) return std::nullopt;
  return value;
}

bool IsCommand(const std::string& setting) { return setting.front() == '|'; }

std::vector<std::string> CommandWords(const std::string& setting) { return SplitWords(setting.substr(1)); }

int OpenForWriting(const std::string& host) {
  // A device node must not block the program when nothing is attached to it.
  return ::open(host.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
}

}  // namespace

bool DeviceReady(std::string_view device) {
  const std::optional<std::string> setting = DeviceSetting(device);
  if (!setting) return false;
  if (IsCommand(*setting)) {
    const std::vector<std::string> words = CommandWords(*setting);
    return !words.empty() && !host::FindHostProgram(words.front()).empty();
  }
  const int fd = OpenForWriting(*setting);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

DeviceReport::~DeviceReport() { Close(); }

bool DeviceReport::Open(std::string_view device) {
  Close();
  const std::optional<std::string> setting = DeviceSetting(device);
  if (!setting) {
    SetError(err::kInvalidDrive);
    return false;
  }
  if (!IsCommand(*setting)) {
    fd_ = OpenForWriting(*setting);
    if (fd_ < 0) {
      SetErrorFromErrno(errno);
      return false;
    }
    ::fcntl(fd_, F_SETFL, O_APPEND);  // writes wait for a slow device again
    ClearError();
    return true;
  }
  std::vector<std::string> words = CommandWords(*setting);
  const std::string program = words.empty() ? std::string() : host::FindHostProgram(words.front());
  if (program.empty()) {
    SetError(err::kFileNotFound);
    return false;
  }
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    SetErrorFromErrno(errno);
    return false;
  }
  // The command's own messages ("request id is ...") must not reach the screen or the console lines.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> environment = ChildEnvironment();
  std::vector<char*> argv = PointerVector(words);
  std::vector<char*> envp = PointerVector(environment);
  pid_t pid = -1;
  const int error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[0]);
  if (error != 0) {
    ::close(pipe_fds[1]);
    SetErrorFromErrno(error);
    return false;
  }
  fd_ = pipe_fds[1];
  child_ = pid;
  ClearError();
  return true;
}

bool DeviceReport::Write(std::string_view bytes) {
  if (fd_ < 0) {
    SetError(err::kFileNotOpen);
    return false;
  }
  // A command that ends early must give a failed write, not end this program with SIGPIPE.
  struct sigaction ignore {}, old {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &old);
  bool ok = true;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      SetErrorFromErrno(n < 0 ? errno : EIO);
      ok = false;
      break;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  ::sigaction(SIGPIPE, &old, nullptr);
  if (ok) ClearError();
  return ok;
}

bool DeviceReport::Line(std::string_view text) { return Write(std::string(text) + "\r\n"); }

void DeviceReport::Close() {
  if (fd_ < 0) return;
  Write("\f");
  ::close(fd_);
  fd_ = -1;
  if (child_ > 0) {
    int status = 0;
    while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
  }
}

}  // namespace rt
