// Test helper: a second station, a forked process that carries out one data-file call per command.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string_view>

namespace kvtest {

// One command to the other station: what to do, a number and a short text it may need.
struct StationCommand {
  char op;
  int arg;
  char text[64];
};

// The parent end sends commands and reads back the error code each ended with. The child runs
// serve, which sets up its own buffers and files and then hands each command to Answer.
class Station {
 public:
  using Handler = std::function<void(const StationCommand&)>;

  explicit Station(const std::function<void(Station&)>& serve);
  ~Station();
  Station(const Station&) = delete;
  Station& operator=(const Station&) = delete;

  // The error code the command ended with in the child (-1 when the child did not answer).
  int Run(char op, int arg = 0, std::string_view text = "");
  // Ends the child without letting it close anything, as a crashed station would.
  void Kill();

  // In the child: runs handle for each command until the parent hangs up.
  void Answer(const Handler& handle);

 private:
  pid_t pid_ = -1;
  int commands_ = -1;
  int replies_ = -1;
};

}  // namespace kvtest
