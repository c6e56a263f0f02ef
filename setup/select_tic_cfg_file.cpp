// Setup > Import from TIC.CFG: a file picker for TIC processors' configuration files, importing each one chosen.
#include "setup/select_tic_cfg_file.h"

#include "app/select_file.h"
#include "runtime/ui/keys.h"
#include "setup/tic_cfg_import.h"

namespace kv {
namespace {

namespace ui = rt::ui;

// Declares the dialog for choosing a TIC.CFG file and hands it to RunFilePicker. The controls are
// bound to the mask, walk and file list passed in by reference, so those must outlive the window
// built from the declaration.
ui::WindowDecl SelectTicCfgWindow(PickerMask& mask, PickerWalk& walk, FileListQueue& files) {
  return {.height = 18, .width = 58, .title = "Select TIC.CFG", .frame = ui::Frame::kDouble,
          .shadow = true, .help_id = "introduction",
          .controls = {
              ui::Prompt(3, 4, "File&name :"),
              ui::Entry(3, 16, "s12", &mask).Upper(),
              ui::Prompt(4, 4, "Directory:"),
              ui::Entry(4, 16, "s30", &walk.CurrentShown()).DisplayOnly(),
              ui::Prompt(6, 4, "&Files"),
              ui::List(7, 4, 8, 22, files).ScrollBars(),
              ui::Prompt(6, 30, "Directories"),
              ui::List(7, 30, 8, 24, walk.Directories()).ScrollBars(),
              ui::Button(16, 14, "   &Ok   "),
              ui::Button(16, 34, " &Cancel ").Key(ui::kEsc),
          }};
}

}  // namespace

// The builder goes in as a function, together with the starting mask and ImportTicCfg as the
// action for a chosen file.
void SelectTicCfgFile() { RunFilePicker(SelectTicCfgWindow, "*.CFG", ImportTicCfg); }

}  // namespace kv
