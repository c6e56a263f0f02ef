// The walk shared by the directory and file pickers: start, current directory, Directories list.
#include "app/picker_walk.h"

#include "runtime/dos_view.h"
#include "runtime/ui/input.h"
#include "runtime/ui/keys.h"
#include "app/messages.h"

namespace kv {
namespace {

constexpr std::string_view kParentEntry = "..\\";

std::string WithBackslash(std::string directory) {
  if (directory.empty() || directory.back() != '\\') directory.push_back('\\');
  return directory;
}

// The form that setting the directory takes: a root keeps its "\", any other directory drops it.
std::string WithoutBackslash(std::string directory) {
  if (directory.size() > 3 && directory.back() == '\\') directory.pop_back();
  return directory;
}

bool IsRoot(std::string_view directory) { return directory.size() == 3; }

// "[-D-]": the letter, else 0.
char DriveOfEntry(std::string_view entry) {
  entry = rt::Clip(entry);
  if (entry.size() != 5 || entry.substr(0, 2) != "[-" || entry.substr(3, 2) != "-]") return 0;
  return entry[2] >= 'A' && entry[2] <= 'Z' ? entry[2] : 0;
}

bool SearchNameFits(std::string_view directory) {
  return WithBackslash(std::string(directory)).size() + kAllNames.size() <= kSearchNameLimit;
}

}  // namespace

PickerWalk::PickerWalk() {
  start_ = WithBackslash(rt::Dos().CurrentDirectory());
  TakeCurrent();
}

PickerWalk::~PickerWalk() {
  rt::Dos().SetPath(WithoutBackslash(start_));
  directories_.Free();
}

void PickerWalk::TakeCurrent() {
  current_ = WithBackslash(rt::Dos().CurrentDirectory());
  current_shown_ = current_;
}

void PickerWalk::FillDirectories() {
  directories_.Free();
  // A root ("C:\") has no parent to go to.
  if (!IsRoot(current_)) {
    directories_.buffer = kParentEntry;
    directories_.Add();
  }
  rt::DirSearch search;
  for (bool found = search.First(current_ + std::string(kAllNames), rt::attr::kDirectory); found;
       found = search.Next()) {
    const rt::DirEntry& entry = search.Entry();
    if (entry.name == "." || entry.name == ".." || !(entry.attributes & rt::attr::kDirectory)) continue;
    directories_.buffer = entry.name;
    directories_.Add();
  }
  directories_.Sort(rt::ByField(&DirectoryListEntry::bytes));
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (!rt::Dos().DriveExists(letter)) continue;
    directories_.buffer = std::string("[-") + letter + "-]";
    directories_.Add();
  }
}

bool PickerWalk::Enter(std::string_view entry) {
  std::string target;
  if (const char drive = DriveOfEntry(entry)) {
    if (!rt::Dos().DriveReady(drive)) return false;
    target = std::string{drive, ':'};  // that drive's current directory, not its root
  } else {
    target = current_ + std::string(rt::Clip(entry));
    if (target.back() == '\\') target.pop_back();  // "..\" names the parent as ".."
  }
  if (const std::optional<std::string> whole = rt::Dos().FullPath(target); whole && !SearchNameFits(*whole)) {
    ShowMessageLines("This directory cannot be listed:",
                     "its path is longer than " + std::to_string(kSearchNameLimit - kAllNames.size() - 1) +
                         " characters.",
                     "");
    return false;
  }
  // A failure is not reported: the list shows where the system still is.
  rt::Dos().SetPath(target);
  TakeCurrent();
  return true;
}

void PickerWalk::AtStart(const std::function<void()>& work) {
  rt::Dos().SetPath(WithoutBackslash(start_));
  directories_.Free();
  work();
  rt::Dos().SetPath(WithoutBackslash(current_));
}

std::optional<std::string> PickerWalk::Result(std::string_view name) const {
  std::string result = current_;
  if (name.empty()) {
    result.pop_back();
  } else {
    result += rt::Clip(name);
  }
  if (result.size() > kPickerResultLimit) {
    ShowMessageLines("This path is too long to be used:",
                     "it has more than " + std::to_string(kPickerResultLimit) + " characters.", "");
    return std::nullopt;
  }
  return result;
}

bool PickerWalk::EnterChosen(const rt::ui::Window& window, int list_field) {
  if (window.Selected() != list_field || !OpensEntry(rt::ui::LastKey())) return false;
  const int chosen = window.Choice(list_field);
  if (chosen < 1 || static_cast<size_t>(chosen) > directories_.Count()) return false;
  return Enter(directories_.At(static_cast<size_t>(chosen)).view());
}

bool TakeChangedMask(rt::ui::Window& window, int mask_field, PickerMask& mask, PickerMask& accepted) {
  if (!window.Changed()) return false;
  if (mask.view().find_first_of(":\\/") == std::string_view::npos) {
    accepted = mask;
    return true;
  }
  mask = accepted;
  ShowMessageLines("A mask names files, not directories:", "it may not hold \":\", \"\\\" or \"/\".",
                   "Choose the directory in the list.");
  window.Display(mask_field);
  window.Select(mask_field);
  return false;
}

void ShowRefilled(rt::ui::Window& window, int remembered, std::initializer_list<int> lists) {
  for (const int list : lists) window.Select(list, 1);
  window.Display();
  if (remembered != 0) window.Select(remembered);
}

bool OpensEntry(int key) { return key == rt::ui::kEnter || key == rt::ui::kMouseDoubleClick; }

}  // namespace kv
