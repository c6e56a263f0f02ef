// The walk shared by the directory and file pickers: start, current directory, Directories list.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/fixed_string.h"
#include "runtime/queue.h"
#include "runtime/ui/window.h"

namespace kv {

using DirectoryListEntry = rt::FString<15>;
using FileListEntry = rt::FString<13>;
using PickerMask = rt::FString<12>;

// The lookup result the callers read back (WorkTextFileName) holds this many characters.
inline constexpr size_t kPickerResultLimit = 64;
// A directory search name ("C:\DIR\*.*") holds this many; a longer one would list a cut name.
inline constexpr size_t kSearchNameLimit = 63;
inline constexpr std::string_view kAllNames = "*.*";

// Takes the current drive and directory as the start and sets them back when it goes, so every way
// out of a picker (Ok, Cancel, an exception) restores them; another drive visited keeps where the
// walk left it. Paths are kept whole: a cut path would name another directory.
class PickerWalk {
 public:
  PickerWalk();
  ~PickerWalk();
  PickerWalk(const PickerWalk&) = delete;
  PickerWalk& operator=(const PickerWalk&) = delete;

  // The directory shown, always ending in "\".
  const std::string& Current() const { return current_; }
  // What the "Current:" field shows (the window shows its first 30 characters).
  rt::FString<64>& CurrentShown() { return current_shown_; }
  rt::Queue<DirectoryListEntry>& Directories() { return directories_; }

  // "..\" unless at a root, the subdirectories sorted by their bytes together with it, then one
  // entry per mapped drive. An empty or unreadable directory still gets "..\" and the drives.
  void FillDirectories();
  // Enter on a Directories entry: walks there and returns true. A drive that is not ready does
  // nothing; a directory whose search name would not fit is refused with a message box.
  bool Enter(std::string_view entry);
  // The list field ended: Enter or a double-click while it is still selected enters the
  // highlighted entry. True when the walk moved and the lists are to be filled again.
  bool EnterChosen(const rt::ui::Window& window, int list_field);
  // Runs work in the start directory with the Directories list emptied (a chosen file is used
  // where the picker was opened), then goes back to the directory shown; the lists are to be
  // filled again afterwards.
  void AtStart(const std::function<void()>& work);
  // The current directory followed by name, without the trailing "\" when name is empty; nothing
  // (after a message box) when it would not fit the lookup result.
  std::optional<std::string> Result(std::string_view name) const;

 private:
  void TakeCurrent();

  std::string start_;
  std::string current_;
  rt::FString<64> current_shown_;
  rt::Queue<DirectoryListEntry> directories_;
};

// The mask field ended: a changed mask is taken (upper case, as the field stores it) and true asks
// for a refill, unless the mask names a place as well as files (":", "\" or "/"): then a message
// box says so and the field gets back its accepted value and stays current.
bool TakeChangedMask(rt::ui::Window& window, int mask_field, PickerMask& mask, PickerMask& accepted);

// Puts the lists' highlights back on their first entry, repaints the window and makes the field
// that was current before a refill current again.
void ShowRefilled(rt::ui::Window& window, int remembered, std::initializer_list<int> lists);

// Enter or a double-click on a list entry opens it.
bool OpensEntry(int key);

}  // namespace kv
