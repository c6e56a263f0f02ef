// DOS printer and serial devices (LPT1 to LPT4, COM1, COM2) as settings naming a host file, device or command.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace rt {

// A device's setting (command line, settings file, environment) names a host file (appended to), a
// device node, or, after a leading "|", a command line whose standard input receives what is printed.
// A device without a setting is not ready.
bool DeviceReady(std::string_view device);

// How long a device may take nothing (no byte written, a command not ended after its input) before
// the print is given up as not ready.
constexpr std::chrono::milliseconds kDevicePatience{10000};

// What is printed to one device, from Open to Close. A device that stops taking bytes never holds the
// program: each wait looks at the stop check (the operator's Esc) and ends after the patience.
class DeviceReport {
 public:
  using StopCheck = std::function<bool()>;

  explicit DeviceReport(std::chrono::milliseconds patience = kDevicePatience) : patience_(patience) {}
  ~DeviceReport();
  DeviceReport(const DeviceReport&) = delete;
  DeviceReport& operator=(const DeviceReport&) = delete;

  // False with the error set when the device is not ready or cannot be opened.
  bool Open(std::string_view device, StopCheck stop = {});
  bool IsOpen() const { return fd_ >= 0; }
  // One line, ended by CR LF; false with the error set when the device stopped taking it.
  bool Line(std::string_view text);
  // Ends the report with a form feed and waits for a command to finish; a command still running
  // after the patience or a stop is ended. False when the print failed: a write failed or was
  // stopped, or the command ended with a non-zero status or by a signal.
  bool Close();

 private:
  bool Write(std::string_view bytes);
  bool WaitWritable();
  bool WaitForCommand();
  bool Stopped() const { return stop_ && stop_(); }

  std::chrono::milliseconds patience_;
  StopCheck stop_;
  int fd_ = -1;
  int child_ = -1;  // the process of a command device
  bool failed_ = false;
};

}  // namespace rt
