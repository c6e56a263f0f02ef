// Printing to DOS devices: the setting of each device name says where its bytes go on the host.
#include "runtime/dos_devices.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <optional>
#include <utility>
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

// Opened without blocking, and kept so: a device node must not block the program when nothing is
// attached to it, and every write waits in poll, where it can be stopped.
int OpenForWriting(const std::string& host) {
  return ::open(host.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
}

// Ends a command whose print failed or was stopped; one that ignores SIGTERM gets SIGKILL.
void EndCommand(pid_t pid) {
  ::kill(pid, SIGTERM);
  for (int tries = 0; tries < 20; ++tries) {
    if (::waitpid(pid, nullptr, WNOHANG) != 0) return;
    ::usleep(10000);
  }
  ::kill(pid, SIGKILL);
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

constexpr int kPollMilliseconds = 50;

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

bool DeviceReport::Open(std::string_view device, StopCheck stop) {
  Close();
  stop_ = std::move(stop);
  failed_ = false;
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
  ::fcntl(pipe_fds[1], F_SETFL, O_NONBLOCK);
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
  if (failed_) return false;
  // A command that ends early must give a failed write, not end this program with SIGPIPE.
  struct sigaction ignore {}, old {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &old);
  while (!bytes.empty() && !failed_) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      failed_ = !WaitWritable();
    } else if (n == 0 || errno != EINTR) {
      SetErrorFromErrno(n < 0 ? errno : EIO);
      failed_ = true;
    }
  }
  ::sigaction(SIGPIPE, &old, nullptr);
  if (!failed_) ClearError();
  return !failed_;
}

// False with the error set when the patience ran out or the print was stopped first.
bool DeviceReport::WaitWritable() {
  const auto deadline = std::chrono::steady_clock::now() + patience_;
  for (;;) {
    pollfd p{fd_, POLLOUT, 0};
    const int ready = ::poll(&p, 1, kPollMilliseconds);
    if (ready > 0) return true;  // writable, or an error the next write reports
    if (ready < 0 && errno != EINTR) {
      SetErrorFromErrno(errno);
      return false;
    }
    if (Stopped()) {
      SetErrorFromErrno(ECANCELED);
      return false;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      SetErrorFromErrno(ETIMEDOUT);
      return false;
    }
  }
}

bool DeviceReport::WaitForCommand() {
  const auto deadline = std::chrono::steady_clock::now() + patience_;
  const pid_t pid = std::exchange(child_, -1);
  if (failed_) {
    EndCommand(pid);
    return false;
  }
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
      SetErrorFromErrno(EIO);
      return false;
    }
    if (done < 0 && errno != EINTR) {
      SetErrorFromErrno(errno);
      return false;
    }
    if (Stopped() || std::chrono::steady_clock::now() >= deadline) {
      EndCommand(pid);
      SetErrorFromErrno(ETIMEDOUT);
      return false;
    }
    ::usleep(kPollMilliseconds * 1000);
  }
}

bool DeviceReport::Line(std::string_view text) { return Write(std::string(text) + "\r\n"); }

bool DeviceReport::Close() {
  if (fd_ < 0) return true;
  Write("\f");
  ::close(fd_);
  fd_ = -1;
  const bool printed = child_ > 0 ? WaitForCommand() && !failed_ : !failed_;
  stop_ = {};
  return printed;
}

}  // namespace rt
