// The start-up steps that need no window: debug level, look, data-file names, first-start defaults,
// the report of archivers not found.
#pragma once

#include <string>

#include "runtime/settings.h"

#include "runtime/binary_fields.h"
#include "app/records.h"

namespace kv {

// kestrova's switches and usage, for rt::AnswerCommandLine.
rt::CommandLineForm KestrovaCommandLine();

// "/DEBUG" gives 1; a non-blank "DEBUGLEVEL=n" of the command line overrides it with n
// (no number gives 0, numbers above 255 stay at 255 so that debugging is not switched off).
rt::Byte DebugLevelFromSwitch();
rt::Byte DebugLevelFromItem(rt::Byte level);

// "/GUI", or else the setting GUI equal to "TRUE" in capitals.
bool WantsGraphicLook();

// The data directory: the setting KVPath, else the current drive and directory; no trailing "\".
std::string DataDirectory();
// ConfigFilePath, TicFilePath and KeywordFilePath in the data directory.
void NameDataFiles();

// The values a new configuration record starts with; every other field stays blank or 0.
void SetFirstStartDefaults(ConRecord& con);

// Says once that archiver commands cannot be found ("Archiver not found: PKZIP.EXE, ARJ"): on the
// step line when there is a screen, and on standard error under "/BATCH" unless that is a terminal.
void ReportMissingArchivers();

}  // namespace kv
