// Start-up shared by the stand-in archivers: settings, the DOS view, messages and exit codes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tool {

// Exit codes of the stand-ins: 0 only when something was extracted or added.
namespace exit_code {
constexpr int kDone = 0;
constexpr int kNothingDone = 1;   // no entry or file matched, or every match was skipped
constexpr int kUsage = 2;         // the command line could not be understood
constexpr int kBadArchive = 3;    // the archive is missing, unreadable or damaged
constexpr int kWriteFailed = 4;   // a file or the archive could not be written
}  // namespace exit_code

// Reads the settings (so DRIVE_x apply) and sets up the DOS view over the host working directory.
// Returns the arguments that are not NAME=value settings items; messages name the tool as given.
std::vector<std::string> StartTool(std::string_view tool_name, int argc, char** argv);

// One line on standard error, beginning with the tool's name.
void Complain(std::string_view message);
// One line on standard output.
void Inform(std::string_view message);

}  // namespace tool
