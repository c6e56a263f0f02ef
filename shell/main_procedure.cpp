// The main procedure: from the debug level to the batch run or the main menu and the closing of the files.
#include "shell/main_procedure.h"

#include "engine/processing_run.h"
#include "runtime/settings.h"
#include "runtime/ui/help.h"
#include "runtime/ui/input.h"
#include "runtime/ui/session.h"
#include "runtime/ui/screen.h"
#include "runtime/ui/window.h"
#include "app/archiver_detect.h"
#include "shell/batch_console.h"
#include "app/globals.h"
#include "shell/main_menu.h"
#include "shell/main_window.h"
#include "app/messages.h"
#include "app/program_end.h"
#include "setup/setup_general.h"
#include "shell/start_up.h"

namespace kv {
namespace {

namespace ui = rt::ui;

// The first start's Setup - General; true when the operator left it with Esc. An unattended start
// has nobody to fill the form, so it goes on with the defaults just stored.
bool FirstStartSetupLeftWithEsc() {
  if (ui::Unattended() || rt::Config().Switch("/BATCH")) return false;
  UpdateSetupGeneral();
  return ui::LastKey() == ui::kEsc;
}

// A new configuration file, or one without any record: the defaults and the archivers found are stored at once.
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
  ui::Window main_window(MainWindowDecl());
  main_window.Open();

  NameDataFiles();
  CheckOpenFile(ConFile);
  if (!ReadFirstRecord(ConFile) && !FirstStart()) return;
  DetectArchiversOnPath();
  ReportMissingArchivers();
  CheckOpenFile(TicFile);
  CheckOpenFile(KeyFile);

  if (rt::Config().Switch("/BATCH")) {
    WriteConsoleLine("Kestrova begin:");
    const RunOutcome outcome = RunProcessing();
    WriteConsoleLine("Kestrova end:");
    // A scheduler sees a failed run only by its exit code.
    if (outcome == RunOutcome::kFilesNotListed) EndProgram(exit_code::kFilesNotListed);
    if (outcome == RunOutcome::kDirectoryNotProcessed) EndProgram(exit_code::kDirectoryNotProcessed);
    if (outcome == RunOutcome::kDirectoryHeld) EndProgram(exit_code::kDirectoryNotLocked);
    return;
  }
  MainMenu();
  CloseFilesAfterMenu();
  main_window.Close();
  ui::ClearScreen(ui::kNormal);
}

}  // namespace kv
