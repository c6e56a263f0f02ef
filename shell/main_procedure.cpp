// The main procedure: from the debug level to the batch run or the main menu and the closing of the files.
#include "shell/main_procedure.h"

#include "engine/processing_run.h"
#include "runtime/settings.h"
#include "runtime/ui/help.h"
#include "runtime/ui/screen.h"
#include "runtime/ui/window.h"
#include "shell/archiver_detect.h"
#include "shell/batch_console.h"
#include "shell/globals.h"
#include "shell/main_menu.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/not_available.h"
#include "shell/start_up.h"

namespace kv {
namespace {

namespace ui = rt::ui;

// The first start's Setup - General; true when the operator left it with Esc. Until the form
// exists the operator is told so, and the start goes on as if the form had ended with OK.
bool FirstStartSetupLeftWithEsc() {
  ShowNotAvailable("Setup - General");
  return false;
}

// A new or empty configuration file: the defaults and the archivers found are stored at once.
// False when the operator ended the program in the setup form.
bool FirstStart() {
  CON = ConRecord{};
  SetFirstStartDefaults(CON);
  DetectArchiversOnPath();
  ConFile.Add();
  return !FirstStartSetupLeftWithEsc();
}

void CloseFilesAfterMenu() {
  ConFile.Close();
  WorkTextFile.Close();
  KeyFile.Close();
  OutFile.Close();
  PcbFile.Close();
  TicFile.Close();
}

}  // namespace

void ProgramMain() {
  DebugLevel = DebugLevelFromSwitch();
  ui::SetHelpFile("KESTROVA.HLP");
  ui::ClearScreen(ui::kNormal);
  MainProcedure();
}

void MainProcedure() {
  DebugLevel = DebugLevelFromItem(DebugLevel);
  ui::SetGraphicLook(WantsGraphicLook());
  ui::Window main_window(MainWindowSpec());
  main_window.Open();

  NameDataFiles();
  CheckOpenFile(ConFile);
  if (!ConFile.GetByRecord(1) && !FirstStart()) return;
  DetectArchiversOnPath();
  ReportMissingArchivers();
  CheckOpenFile(TicFile);
  CheckOpenFile(KeyFile);

  if (rt::Config().Switch("/BATCH")) {
    WriteConsoleLine("Kestrova begin:");
    RunProcessing();
    WriteConsoleLine("Kestrova end:");
    return;
  }
  MainMenu();
  CloseFilesAfterMenu();
  main_window.Close();
  ui::ClearScreen(ui::kNormal);
}

}  // namespace kv
