// The file picker behind F5 of a file field: lists the files matching a mask, returns the file chosen.
#include "app/select_file.h"

#include "app/picker_walk.h"
#include "runtime/dos_view.h"
#include "runtime/ui/input.h"
#include "runtime/ui/keys.h"
#include "runtime/ui/session.h"
#include "runtime/ui/window.h"
#include "app/globals.h"

namespace kv {
namespace {

namespace ui = rt::ui;

// The window's field numbers, in declaration order.
namespace field {
constexpr int kMask = 1;
constexpr int kCurrent = 2;
constexpr int kFiles = 3;
constexpr int kDirectories = 4;
constexpr int kOk = 5;
constexpr int kCancel = 6;
}  // namespace field

constexpr std::string_view kSearching = "Searching...";
constexpr std::string_view kNoMatch = "  NO MATCH  ";

ui::WindowDecl SelectFileWindow(PickerMask& mask, PickerWalk& walk, rt::Queue<FileListEntry>& files) {
  return {.height = 19, .width = 50, .title = "Select File", .frame = ui::Frame::kDouble,
          .shadow = true, .help_id = "keys",
          .controls = {
              ui::Prompt(3, 4, "&Mask:"),
              ui::Entry(3, 14, "s12", &mask).Upper(),                        // field::kMask
              ui::Prompt(4, 4, "Current:"),
              ui::Entry(4, 14, "s30", &walk.CurrentShown()).DisplayOnly(),   // field::kCurrent
              ui::Prompt(6, 4, "&Files"),
              ui::List(7, 4, 8, 18, files).ScrollBars(),                     // field::kFiles
              ui::Prompt(6, 26, "Directories"),
              ui::List(7, 26, 8, 20, walk.Directories()).ScrollBars(),       // field::kDirectories
              ui::Button(16, 10, "   &Ok   "),                               // field::kOk
              ui::Button(16, 30, " &Cancel ").Key(ui::kEsc),                 // field::kCancel
          }};
}

void ShowOnly(rt::Queue<FileListEntry>& files, std::string_view placeholder) {
  files.Free();
  files.buffer = placeholder;
  files.Add();
}

void FillLists(ui::Window& window, PickerWalk& walk, const PickerMask& mask, rt::Queue<FileListEntry>& files) {
  const int remembered = window.Selected();
  walk.FillDirectories();
  // A slow directory (a network drive) shows that the search runs.
  ShowOnly(files, kSearching);
  ShowRefilled(window, remembered, {field::kFiles, field::kDirectories});
  ui::Refresh();

  files.Free();
  rt::DirSearch search;
  for (bool found = search.First(walk.Current() + mask.str(), 0); found; found = search.Next()) {
    if (search.Entry().attributes & rt::attr::kDirectory) continue;
    files.buffer = search.Entry().name;
    files.Add();
  }
  if (files.Count() == 0) ShowOnly(files, kNoMatch);
  files.Sort(rt::ByField(&FileListEntry::bytes));
  ShowRefilled(window, remembered, {field::kFiles});
}

}  // namespace

void SelectFile() {
  PickerWalk walk;
  rt::Queue<FileListEntry> files;
  PickerMask mask(kAllNames);
  PickerMask accepted_mask = mask;
  ui::Window window(SelectFileWindow(mask, walk, files));
  window.Open();
  FillLists(window, walk, mask, files);
  for (;;) {
    switch (window.Accept()) {
      case field::kMask:
        if (TakeChangedMask(window, field::kMask, mask, accepted_mask)) FillLists(window, walk, mask, files);
        break;
      case field::kFiles:
        // Enter on a file is Ok with that file: the next accept completes the button.
        if (OpensEntry(ui::LastKey())) {
          window.Select(field::kOk);
          ui::PutKey(ui::kEnter);
        }
        break;
      case field::kDirectories:
        if (walk.EnterChosen(window, field::kDirectories)) FillLists(window, walk, mask, files);
        break;
      case field::kOk: {
        const int chosen = window.Choice(field::kFiles);
        if (chosen < 1 || static_cast<size_t>(chosen) > files.Count() || files.At(chosen) == kNoMatch) {
          window.Select(field::kDirectories);
          break;
        }
        if (const std::optional<std::string> path = walk.Result(files.At(chosen).view())) {
          WorkTextFileName = *path;
          return;
        }
        break;
      }
      case field::kCancel:
        WorkTextFileName = "";
        return;
      default:
        break;
    }
  }
}

}  // namespace kv
