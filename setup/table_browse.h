// The browse of one keyed table: its window, buttons, empty-table rule and select mode around the
// browse engine, told apart by a declaration.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/data_file.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/window.h"

namespace kv {

struct TableBrowseDecl {
  std::string title{};
  std::string help_id{};
  rt::ui::Frame frame = rt::ui::Frame::kFullBlock;
  rt::DataFile* file = nullptr;
  int key = 0;                                  // the list order
  std::vector<std::string> headings{};          // the fixed lines at the top of the list
  std::function<std::string()> format_line{};   // the list line of the record in the buffer
  std::function<void()> clear_record{};         // blank strings, zero numbers
  // The locator: its prompt and its entry, bound to the key's first component in the buffer.
  std::string locator_prompt{};
  rt::ui::Control locator{};
  // Sets the key's components behind the first to their lowest, so a locate lands on the first
  // record at or after the typed value.
  std::function<void()> prepare_locate{};
  void (*update_form)() = nullptr;  // reads its request from the last key code
};

// Runs the browse until Exit (or Select). Entered with the lookup request as the last key code it
// is in select mode: Select is enabled, Enter on the list chooses the highlighted record (the key
// code is then Enter and the buffer holds it), Exit leaves the key code Esc, no current record and
// a blank record, and the first page starts at the record in the buffer. An empty table opens the
// form for an insert at once; cancelling it without adding closes the browse.
void RunTableBrowse(const TableBrowseDecl& decl);

// A list line's columns: each value cut or blank-padded to its width, joined as laid out.
struct LineColumn {
  std::string_view text;
  size_t width;
  size_t gap_after = 0;  // blanks after the column
};
std::string ListLine(const std::vector<LineColumn>& columns);

}  // namespace kv
