// The directory picker behind F5 of a directory field: walks the DOS tree, returns the directory chosen.
#include "app/select_directory.h"

#include "app/picker_walk.h"
#include "runtime/ui/keys.h"
#include "runtime/ui/window.h"
#include "app/globals.h"

namespace kv {
namespace {

namespace ui = rt::ui;

ui::WindowDecl SelectDirectoryWindow(PickerMask& mask, PickerWalk& walk) {
  return {.height = 18, .width = 46, .title = "Select Directory", .frame = ui::Frame::kDouble,
          .shadow = true, .help_id = "keys",
          .controls = {
              ui::Prompt(3, 4, "&Mask:"),
              ui::Entry(3, 14, "s12", &mask).Upper(),
              ui::Prompt(4, 4, "Current:"),
              ui::Entry(4, 14, "s30", &walk.CurrentShown()).DisplayOnly(),
              ui::Prompt(6, 4, "&Directories"),
              ui::List(7, 4, 10, 20, walk.Directories()).ScrollBars(),
              ui::Button(8, 30, "&Ok"),
              ui::Button(10, 30, "&Cancel").Key(ui::kEsc),
          }};
}

// Where the window's fields are, found by what they hold or show.
struct DirectoryPickerFields {
  DirectoryPickerFields(const ui::Window& window, PickerMask& mask)
      : mask(window.FieldNumber(&mask)),
        directories(window.Decl().ListField(1)),
        ok(window.FieldNumber("&Ok")),
        cancel(window.FieldNumber("&Cancel")) {}
  int mask, directories, ok, cancel;
};

void FillList(ui::Window& window, PickerWalk& walk, int directories) {
  const int remembered = window.Selected();
  walk.FillDirectories();
  ShowRefilled(window, remembered, {directories});
}

}  // namespace

void SelectDirectory() {
  PickerWalk walk;
  PickerMask mask(kAllNames);
  PickerMask accepted_mask = mask;
  ui::Window window(SelectDirectoryWindow(mask, walk));
  const DirectoryPickerFields fields(window, mask);
  window.Open();
  FillList(window, walk, fields.directories);
  for (;;) {
    const int field = window.Accept();
    if (field == fields.mask) {
      // The mask does not filter the directories; a new one only lists them again.
      if (TakeChangedMask(window, fields.mask, mask, accepted_mask)) FillList(window, walk, fields.directories);
    } else if (field == fields.directories) {
      if (walk.EnterChosen(window, fields.directories)) FillList(window, walk, fields.directories);
    } else if (field == fields.ok) {
      if (const std::optional<std::string> chosen = walk.Result("")) {
        WorkTextFileName = *chosen;
        return;
      }
    } else if (field == fields.cancel) {
      WorkTextFileName = "";
      return;
    }
  }
}

}  // namespace kv
