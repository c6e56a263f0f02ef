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

// Where a picker window's fields are, found by what they show or hold.
struct PickerFields {
  PickerFields(const ui::Window& window, PickerMask& mask)
      : mask(window.FieldNumber(&mask)),
        files(window.Decl().ListField(1)),
        directories(window.Decl().ListField(2)),
        ok(window.FieldNumber("&Ok")),
        cancel(window.FieldNumber("&Cancel")) {}
  int mask, files, directories, ok, cancel;
};

constexpr std::string_view kSearching = "Searching...";
constexpr std::string_view kNoMatch = "  NO MATCH  ";

ui::WindowDecl SelectFileWindow(PickerMask& mask, PickerWalk& walk, FileListQueue& files) {
  return {.height = 19, .width = 50, .title = "Select File", .frame = ui::Frame::kDouble,
          .shadow = true, .help_id = "keys",
          .controls = {
              ui::Prompt(3, 4, "&Mask:"),
              ui::Entry(3, 14, "s12", &mask).Upper(),
              ui::Prompt(4, 4, "Current:"),
              ui::Entry(4, 14, "s30", &walk.CurrentShown()).DisplayOnly(),
              ui::Prompt(6, 4, "&Files"),
              ui::List(7, 4, 8, 18, files).ScrollBars(),
              ui::Prompt(6, 26, "Directories"),
              ui::List(7, 26, 8, 20, walk.Directories()).ScrollBars(),
              ui::Button(16, 10, "   &Ok   "),
              ui::Button(16, 30, " &Cancel ").Key(ui::kEsc),
          }};
}

void ShowOnly(rt::Queue<FileListEntry>& files, std::string_view placeholder) {
  files.Free();
  files.buffer = placeholder;
  files.Add();
}

void FillLists(ui::Window& window, const PickerFields& field, PickerWalk& walk, const PickerMask& mask,
               FileListQueue& files) {
  const int remembered = window.Selected();
  walk.FillDirectories();
  // A slow directory (a network drive) shows that the search runs.
  ShowOnly(files, kSearching);
  ShowRefilled(window, remembered, {field.files, field.directories});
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
  ShowRefilled(window, remembered, {field.files});
}

}  // namespace

void RunFilePicker(const FilePickerWindow& window_of, std::string_view first_mask,
                   const std::function<void()>& use_choice) {
  PickerWalk walk;
  FileListQueue files;
  PickerMask mask(first_mask);
  PickerMask accepted_mask = mask;
  ui::Window window(window_of(mask, walk, files));
  const PickerFields field(window, mask);
  window.Open();
  FillLists(window, field, walk, mask, files);
  for (;;) {
    const int completed = window.Accept();
    if (completed == field.mask) {
      if (TakeChangedMask(window, field.mask, mask, accepted_mask)) FillLists(window, field, walk, mask, files);
    } else if (completed == field.files) {
      // Enter on a file is Ok with that file: the next accept completes the button.
      if (OpensEntry(ui::LastKey())) {
        window.Select(field.ok);
        ui::PutKey(ui::kEnter);
      }
    } else if (completed == field.directories) {
      if (walk.EnterChosen(window, field.directories)) FillLists(window, field, walk, mask, files);
    } else if (completed == field.ok) {
      const int chosen = window.Choice(field.files);
      if (chosen < 1 || static_cast<size_t>(chosen) > files.Count() || files.At(chosen) == kNoMatch) {
        window.Select(field.directories);
        continue;
      }
      const std::optional<std::string> path = walk.Result(files.At(chosen).view());
      if (!path) continue;
      WorkTextFileName = *path;
      if (!use_choice) return;
      files.Free();
      walk.AtStart(use_choice);
      FillLists(window, field, walk, mask, files);
      window.Select(field.files);
    } else if (completed == field.cancel) {
      WorkTextFileName = "";
      return;
    }
  }
}

void SelectFile() { RunFilePicker(SelectFileWindow, kAllNames); }

}  // namespace kv
