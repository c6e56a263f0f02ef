// Check Directories: the confirmation window and the walks over the TIC-area and keyword files.
#include "setup/check_directories.h"

#include <string>

#include "runtime/strings.h"
#include "runtime/ui/ui.h"
#include "app/globals.h"
#include "app/messages.h"
#include "setup/form_directory.h"

namespace kv {
namespace {

namespace ui = rt::ui;

// Asks for confirmation, then walks the TIC-area and keyword records and hands each record's path
// to MakeDirectoryIfWellFormed, with the default path last. The window's two display-only entries
// are bound to title_ and prompt_, so the code changes a string and displays the window again to
// show progress. Run controls the whole sequence, and Count handles one record of either file.
constexpr std::string_view kOkCaption = " &Ok ";
constexpr std::string_view kCancelCaption = " &Cancel ";

class DirectoryCheck {
 public:
  DirectoryCheck()
      : window_({.height = 11,
                 .width = 42,
                 .frame = ui::Frame::kBlock,
                 .shadow = true,
                 .help_id = "introduction",
                 .controls = {
                     ui::Entry(1, 7, "s30", &title_).DisplayOnly(),
                     ui::Text(3, 5, "This function will go through the"),
                     ui::Text(4, 5, "TIC area and Keyword databases and"),
                     ui::Text(5, 5, "ensure that the specified paths"),
                     ui::Text(6, 5, "exist."),
                     ui::Entry(7, 2, "s40", &prompt_).DisplayOnly(),
                     ui::Button(9, 12, std::string(kOkCaption)).Key(ui::kEnter),
                     ui::Button(9, 24, std::string(kCancelCaption)).Key(ui::kEsc),
                 }}) {}

  void Run() {
    CheckOpenFile(TicFile);
    title_ = rt::Center("Processing Tic Records", 30);
    prompt_ = rt::Center("Select Ok to Process Records", 40);
    window_.Open();
    CheckOpenFile(KeyFile);
    title_ = rt::Center("Check Directories", 30);
    prompt_ = rt::Center("Select Ok to Proceed", 40);
    window_.Display();
    // Buttons are found by caption, so the constructor and these calls must use the same
    // constants.
    const int ok = window_.FieldNumber(kOkCaption);
    const int cancel = window_.FieldNumber(kCancelCaption);
    for (;;) {
      const int field = window_.Accept();
      // Leaves before either file is walked, so a cancelled check makes no directory.
      if (field == cancel || ui::LastKey() == ui::kEsc) return;
      if (field == ok) break;
    }
    window_.Disable(ok, cancel);
    TicFile.SetToStart(keys::kTicArea);
    while (TicFile.Next()) Count(TIC.PATH.view());
    KeyFile.SetToStart();
    while (KeyFile.Next()) Count(KEY.PATH.view());
    if (!CON.DEFAULTPATH.blank()) MakeDirectoryIfWellFormed(CON.DEFAULTPATH.view());
  }

 private:
  // Counts records, not directories made: three areas that share one path add 3, and a path that
  // is not well formed adds 1 as well.
  void Count(std::string_view path) {
    MakeDirectoryIfWellFormed(path);
    ++checked_;
    prompt_ = rt::Center(std::to_string(checked_) + " Directories Checked", 40);
    window_.Display(window_.FieldNumber(&prompt_));
  }

  FString<30> title_;
  FString<40> prompt_;
  long checked_ = 0;
  // Declared last so that the strings its controls point to are built before it and destroyed
  // after it.
  ui::Window window_;
};

}  // namespace

void CheckDirectories() { DirectoryCheck().Run(); }

}  // namespace kv
