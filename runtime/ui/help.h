// The help viewer over one help file (KESTROVA.HLP), opened by F1 at the current window's help id.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rt::ui {

// Names the help file and makes the viewer what F1 opens in every window and the pulldown. A bare
// name is looked for beside the executable, case-insensitively; a path is taken as it is. The
// format is in runtime/ui/HELP_FORMAT.md.
void SetHelpFile(std::string_view name);
// The host path of the help file found, "" when there is none.
std::string HelpFilePath();
// The text of a section (ids compare without regard to case), nothing when the file or id is missing.
std::optional<std::string> HelpSection(std::string_view id);
// Opens the viewer on a section (a blank or unknown id shows the file's first section, a missing
// file a short note). Esc closes it.
void ShowHelp(std::string_view id);

}  // namespace rt::ui
