// The file picker behind F5 of a file field: lists the files matching a mask, returns the file chosen.
#pragma once

#include <functional>
#include <string_view>

#include "app/picker_walk.h"
#include "runtime/queue.h"
#include "runtime/ui/window.h"

namespace kv {

// Leaves the current directory followed by the chosen file name in WorkTextFileName, or blank
// after Cancel; the current drive and directory are those at opening again.
void SelectFile();

using FileListQueue = rt::Queue<FileListEntry>;
// A file picker's window over its mask, its walk (the "Current:" field and the Directories list)
// and its Files list: fields bound to the mask and to walk.CurrentShown(), the Files list and then
// the Directories list, and the buttons "&Ok" and "&Cancel" (key Esc).
using FilePickerWindow = std::function<rt::ui::WindowDecl(PickerMask&, PickerWalk&, FileListQueue&)>;

// The file picker in a window of the caller's, starting with a mask. Ok on a file puts its path
// into WorkTextFileName; without use_choice the picker then ends, with it use_choice runs in the
// start directory and the picker stays open in the directory shown. Cancel blanks WorkTextFileName.
void RunFilePicker(const FilePickerWindow& window_of, std::string_view first_mask,
                   const std::function<void()>& use_choice = {});

}  // namespace kv
