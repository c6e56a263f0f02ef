// The directory picker behind F5 of a directory field: walks the DOS tree, returns the directory chosen.
#include "app/select_directory.h"

#include "app/picker_walk.h"
#include "runtime/ui/keys.h"
#include "runtime/ui/window.h"
#include "app/globals.h"

namespace kv {
namespace {

namespace ui = rt::ui;

// The window's field numbers, in declaration order.
namespace field {
constexpr int kMask = 1;
constexpr int kCurrent = 2;
constexpr int kDirectories = 3;
constexpr int kOk = 4;
constexpr int kCancel = 5;
}  // namespace field

ui::WindowDecl SelectDirectoryWindow(PickerMask& mask, PickerWalk& walk) {
  return {.height = 18, .width = 46, .title = "Select Directory", .frame = ui::Frame::kDouble,
          .shadow = true, .help_id = "keys",
          .controls = {
              ui::Prompt(3, 4, "&Mask:"),
              ui::Entry(3, 14, "s12", &mask).Upper(),                           // field::kMask
              ui::Prompt(4, 4, "Current:"),
              ui::Entry(4, 14, "s30", &walk.CurrentShown()).DisplayOnly(),      // field::kCurrent
              ui::Prompt(6, 4, "&Directories"),
              ui::List(7, 4, 10, 20, walk.Directories()).ScrollBars(),          // field::kDirectories
              ui::Button(8, 30, "&Ok"),                                         // field::kOk
              ui::Button(10, 30, "&Cancel").Key(ui::kEsc),                      // field::kCancel
          }};
}

void FillList(ui::Window& window, PickerWalk& walk) {
  const int remembered = window.Selected();
  walk.FillDirectories();
  ShowRefilled(window, remembered, {field::kDirectories});
}

}  // namespace

void SelectDirectory() {
  PickerWalk walk;
  PickerMask mask(kAllNames);
  PickerMask accepted_mask = mask;
  ui::Window window(SelectDirectoryWindow(mask, walk));
  window.Open();
  FillList(window, walk);
  for (;;) {
    switch (window.Accept()) {
      case field::kMask:
        // The mask does not filter the directories; a new one only lists them again.
        if (TakeChangedMask(window, field::kMask, mask, accepted_mask)) FillList(window, walk);
        break;
      case field::kDirectories:
        if (walk.EnterChosen(window, field::kDirectories)) FillList(window, walk);
        break;
      case field::kOk:
        if (const std::optional<std::string> chosen = walk.Result("")) {
          WorkTextFileName = *chosen;
          return;
        }
        break;
      case field::kCancel:
        WorkTextFileName = "";
        return;
      default:
        break;
    }
  }
}

}  // namespace kv
