// Child programs: DOS command lines run as host programs with an argument vector, and their result code.
#pragma once

#include <spawn.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/dos_view.h"

namespace rt {

// What the display does around a run.
namespace screen_mode {
constexpr int kLeaveDisplay = 0;  // the window layer keeps the terminal; the child's output goes nowhere
// Modes 1 and 2 hand nothing over where windows are drawn on a terminal (see ChildConsole).
constexpr int kHandOver = 1;      // the terminal is handed to the child and taken back afterwards
constexpr int kBlankFirst = 2;    // as kHandOver, and the screen is first blanked in the normal colour
}  // namespace screen_mode

// Result codes of a run that did not end by itself with an exit code.
namespace run_result {
constexpr int kNotStarted = -1;   // no such program, or the host refused to start it
constexpr int kAbnormalEnd = -2;  // ended by a signal
}  // namespace run_result

// How the window layer gives the terminal to a child and takes it back. before(blank_first) leaves
// the window layer's terminal mode (first blanking the screen when asked); after() takes the
// terminal back and repaints every window. Either may be empty.
void SetTerminalHandover(std::function<void(bool blank_first)> before, std::function<void()> after);

// Where a child of modes 1 and 2 writes. The program's own standard output carries only its console
// lines, so a child must not write there when the program draws on a terminal (kTerminal: the
// terminal is not handed over and the windows stay; the child's output is dropped, its error output
// kept for LastRunErrors) or runs unattended (kQuiet: its output is dropped, its error output passed
// on). kInherit (the default, for programs without windows) passes both on.
enum class ChildConsole { kInherit, kTerminal, kQuiet };
void SetChildConsole(ChildConsole console);

// The environment of every child, as "NAME=value" entries: the host's, where PATH (in host form,
// ":"-separated host directories), COMSPEC and DRIVE_A .. DRIVE_Z hold the values this program
// uses, whether they came from its command line, its settings file or the environment; a setting
// it has not got is left out. KESTROVA_RUN is left out too (the runs set it).
std::vector<std::string> ChildEnvironment();

// While one lives (a processing run), the children get the environment built for the first of
// them, built again only when a host environment variable is set in the meantime: the settings,
// the drive map and the current directory the PATH is translated against are taken as they were
// then. Scopes may nest.
class ChildEnvironmentScope {
 public:
  ChildEnvironmentScope();
  ~ChildEnvironmentScope();
  ChildEnvironmentScope(const ChildEnvironmentScope&) = delete;
  ChildEnvironmentScope& operator=(const ChildEnvironmentScope&) = delete;
};
// Pointers to the strings followed by nullptr, as posix_spawn takes an argument vector or an
// environment; valid while the strings are.
std::vector<char*> PointerVector(std::vector<std::string>& strings);

// Interrupts that reach only the child this program waits for: while it lives, this program ignores
// SIGINT and SIGQUIT (Ctrl+C, Ctrl+\), and a child spawned with its attributes starts with their
// default actions and no signal blocked.
class ChildInterrupts {
 public:
  ChildInterrupts();
  ~ChildInterrupts();
  ChildInterrupts(const ChildInterrupts&) = delete;
  ChildInterrupts& operator=(const ChildInterrupts&) = delete;

  const posix_spawnattr_t* Attributes() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
  struct sigaction old_int_ {};
  struct sigaction old_quit_ {};
};

// A command line made ready for the host: the program to execute and its argument vector
// (argv[0] is the program's DOS name as written).
struct ChildCommand {
  std::string program;            // host path of the executable
  std::vector<std::string> argv;
};

// A program named as DOS names it (found on the PATH setting, a .BAT file too) or by an absolute host
// path, as the archiver commands of a drive map that does not hold them are stored; nullopt when none.
std::optional<DosView::Program> FindProgram(std::string_view name);

// Extensions without their dot ("ZIP"): a bare argument that ends in one of them and names a
// regular file of the current directory reaches the child as "./" + the file's host name, so that
// host programs neither miss it for its letter case nor take "-D.ARJ" for a switch. The caller
// knows which files its programs take (the archives); by default none is turned.
using BareFileExtensions = std::span<const std::string_view>;

// Resolves the program on the PATH setting (a .BAT file runs under the COMSPEC interpreter with
// "/C"), and turns arguments that are DOS paths into the host paths they name and bare file names
// of the given extensions as above. Sets error 2 and gives nullopt when the program cannot be found.
std::optional<ChildCommand> PrepareCommand(std::string_view command_line, BareFileExtensions bare_files = {});

// A description is read from a few hundred short lines, so an extraction for one never needs a
// large file; a member that inflates to gigabytes must not fill the disk.
inline constexpr uint64_t kExtractionFileCap = uint64_t{1} << 20;
// The environment variable through which our archivers learn the cap, so that they skip a larger
// member before writing any of it.
inline constexpr std::string_view kExtractionCapVariable = "KESTROVA_EXTRACT_CAP";

// What a child may write. kExtraction: no file beyond kExtractionFileCap + 1 bytes, for the child and
// what it starts (RLIMIT_FSIZE, with SIGXFSZ ignored so that a program meets a failed write and can
// remove its partial file instead of being killed), and KESTROVA_EXTRACT_CAP set to the cap. Both
// are inherited by what the child starts, as the batch file of the documentation pass does.
enum class ChildWrites { kAnySize, kExtraction };

// The plain run: the program stays in memory; waits for the child's end. Returns LastRunResult().
int RunPlain(std::string_view command_line, int mode, ChildWrites writes = ChildWrites::kAnySize,
             BareFileExtensions bare_files = {});
// The swapping run: on the host there is no memory to give up, so it starts and waits as the plain
// run does; the child sees KESTROVA_RUN=SWAP instead of KESTROVA_RUN=PLAIN in its environment.
int RunSwapping(std::string_view command_line, int mode, ChildWrites writes = ChildWrites::kAnySize,
                BareFileExtensions bare_files = {});
// 0 only when the last child started and ended with exit code 0; its exit code, or a run_result code.
int LastRunResult();
// What the last child wrote on its error output when it failed under ChildConsole::kTerminal (its
// last 4096 bytes); empty after a run that succeeded or whose error output went elsewhere.
const std::string& LastRunErrors();

}  // namespace rt
