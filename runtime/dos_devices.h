// DOS printer and serial devices (LPT1 to LPT4, COM1, COM2) as settings naming a host file, device or command.
#pragma once

#include <string>
#include <string_view>

namespace rt {

// A device's setting (command line, settings file, environment) names a host file (appended to), a
// device node, or, after a leading "|", a command line whose standard input receives what is printed.
// A device without a setting is not ready.
bool DeviceReady(std::string_view device);

// What is printed to one device, from Open to Close.
class DeviceReport {
 public:
  DeviceReport() = default;
  ~DeviceReport();
  DeviceReport(const DeviceReport&) = delete;
  DeviceReport& operator=(const DeviceReport&) = delete;

  // False with the error set when the device is not ready or cannot be opened.
  bool Open(std::string_view device);
  bool IsOpen() const { return fd_ >= 0; }
  // One line, ended by CR LF; false with the error set when the device stopped taking it.
  bool Line(std::string_view text);
  // Ends the report with a form feed and waits for a command to finish.
  void Close();

 private:
  bool Write(std::string_view bytes);
  int fd_ = -1;
  int child_ = -1;  // the process of a command device
};

}  // namespace rt
