// The start-up steps that need no window.
#include "shell/start_up.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "engine/progress.h"
#include "runtime/dos_view.h"
#include "runtime/fixed_string.h"
#include "runtime/settings.h"
#include "runtime/strings.h"
#include "runtime/ui/session.h"
#include "app/archiver_detect.h"
#include "app/globals.h"
#include "app/program_version.h"

namespace kv {

rt::CommandLineForm KestrovaCommandLine() {
  return {.program = "kestrova",
          .version = kProgramVersion,
          .switches = {"/BATCH", "/DEBUG", "/GUI"},
          .usage = "kestrova [/BATCH] [/DEBUG] [/GUI] [NAME=value ...]\n"
                   "  /BATCH       one processing run with the stored settings, without the menu\n"
                   "  /DEBUG       debug level 1 (DEBUGLEVEL=n sets another level)\n"
                   "  /GUI         the graphic look\n"
                   "  NAME=value   a setting (DRIVE_C=/srv/bbs, KVPath=C:\\KESTROVA, PATH, COMSPEC, LPT1);\n"
                   "               it wins over kestrova.ini beside the program, which wins over the environment\n"
                   "  --help       this text;  --version  the program's version\n"};
}

rt::Byte DebugLevelFromSwitch() { return rt::Config().Switch("/DEBUG") ? 1 : 0; }

rt::Byte DebugLevelFromItem(rt::Byte level) {
  const auto item = rt::Config().CommandItem("DEBUGLEVEL");
  // Without a usable item the caller's level stands, which is how the result of "/DEBUG" survives.
  if (!item || rt::Clip(*item).empty()) return level;
  const int64_t value = rt::ParseNumber(*item);
  // The clamp comes before the cast, which alone would turn 256 into 0 and -1 into 255.
  return static_cast<rt::Byte>(std::clamp<int64_t>(value, 0, 255));
}

bool WantsGraphicLook() {
  return rt::Config().Switch("/GUI") || rt::Clip(rt::Config().Lookup("GUI")) == "TRUE";
}

std::string DataDirectory() {
  std::string dir(rt::Clip(rt::Config().Lookup("KVPath")));
  if (dir.empty()) dir = rt::Dos().CurrentDirectory();
  // A root already ends with "\"; one separator between directory and name is enough.
  while (!dir.empty() && dir.back() == '\\') dir.pop_back();
  return dir;
}

// Must run before the data files are opened. With a root such as "C:\" the directory shrinks to
// "C:" and the name becomes "C:\KV_TIC".
void NameDataFiles() {
  const std::string dir = DataDirectory();
  TicFilePath = dir + "\\KV_TIC";
  ConfigFilePath = dir + "\\KV_Conf";
  KeywordFilePath = dir + "\\KV_Key";
}

// Only the listed fields are touched, so FirstStart clears the record beforehand.
void SetFirstStartDefaults(ConRecord& con) {
  con.CHECKTIC = 1;
  con.CHECKDIZ = 1;
  con.CHECKTEXT = 1;
  con.CHECKDOC = 1;
  con.MAXLINES = 9;
  con.MOVE = "B";
  con.REMOVETIC = 1;
  con.CHECKDIZINTIC = 1;
  con.ADDIMAGEINFO = 1;
  con.USEGIFNOTFOUND = 1;
}

void ReportMissingArchivers() {
  const std::vector<std::string> missing = MissingArchivers();
  if (missing.empty()) return;
  std::string text = "Archiver not found:";
  for (const std::string& program : missing) text += (text.back() == ':' ? " " : ", ") + program;
  if (!rt::ui::Unattended()) ShowStepLine(text);
  // Without this a run with a drive map that hid the archivers described nothing and said nothing.
  // Standard error is left alone while it is the terminal that the screen is drawn on.
  if (rt::Config().Switch("/BATCH") && !::isatty(STDERR_FILENO)) {
    std::fputs((text + "\n").c_str(), stderr);
    std::fflush(stderr);
  }
}

}  // namespace kv
