// A keyed table's browse: the window around the engine's list, the buttons and keys on it, the
// empty-table rule and select mode.
#include "setup/table_browse.h"

#include <string>

#include "runtime/queue.h"
#include "runtime/ui/input.h"
#include "runtime/ui/keys.h"
#include "app/browse_engine.h"
#include "app/globals.h"
#include "app/messages.h"

namespace kv {
namespace {

namespace ui = rt::ui;

// Runs a full-screen list over one keyed table as a loop of events: the browse engine reports what
// it needs, Step answers, and a false answer ends the browse. Lines formatted from the record
// buffer go into a queue that the list control reads through callbacks. Insert, Change and Delete
// all end in the declaration's update form, after which the list is selected again. The last key
// code carries the requests, both into this browse and on to the form.
constexpr std::string_view kInsert = "  &Insert  |";
constexpr std::string_view kChange = "  &Change  |";
constexpr std::string_view kDelete = "  &Delete  |";
constexpr std::string_view kSelect = "  &Select  ";
constexpr std::string_view kExit = "  E&xit  |";

ui::WindowDecl BrowseWindowDecl(const TableBrowseDecl& decl, rt::Queue<std::string>& lines) {
  // The callbacks refer to the caller's queue and copy no lines, so the queue must outlive the
  // window built from this declaration.
  const ui::ListSource source{[&lines] { return lines.Count(); },
                              [&lines](size_t n) { return std::string_view(lines.At(n)); }};
  return {.height = 25,
          .width = 80,
          .title = decl.title,
          .frame = decl.frame,
          .shadow = false,
          .help_id = decl.help_id,
          .controls = {
              ui::List(3, 4, 17, 74, source)
                  .Fixed(static_cast<int>(decl.headings.size()))
                  .ScrollBars()
                  .Ends(BrowseListEnds()),
              ui::Button(21, 5, std::string(kInsert)),
              ui::Button(21, 20, std::string(kChange)),
              ui::Button(21, 35, std::string(kDelete)),
              ui::Button(21, 50, std::string(kSelect)),
              ui::Button(21, 65, std::string(kExit)).Key(ui::kEsc),
              ui::Prompt(23, 5, decl.locator_prompt),
              decl.locator,
          }};
}

class TableBrowse {
 public:
  // Buttons are found by caption, so the same constants must label and look them up. The locator
  // is the last control declared, which makes the field count its number; a control placed after
  // it would break that.
  explicit TableBrowse(const TableBrowseDecl& decl)
      : decl_(decl),
        window_(BrowseWindowDecl(decl, lines_)),
        list_(window_.Decl().ListField(1)),
        insert_(window_.FieldNumber(kInsert)),
        change_(window_.FieldNumber(kChange)),
        delete_(window_.FieldNumber(kDelete)),
        select_(window_.FieldNumber(kSelect)),
        exit_(window_.FieldNumber(kExit)),
        locator_(window_.FieldCount()) {}

  void Run() {
    select_mode_ = ui::LastKey() == ui::kSelectRequest;
    locate_on_entry_ = select_mode_;
    CheckOpenFile(*decl_.file);
    lines_.Free();
    window_.Open();
    if (select_mode_) window_.Enable(select_); else window_.Disable(select_);
    window_.Display();
    // Headings enter the queue before the engine starts, because the list keeps its first lines
    // fixed: two headings take lines one and two.
    for (const std::string& heading : decl_.headings) {
      lines_.buffer = heading;
      lines_.Add();
    }
    window_.Display();
    BrowseEngineBegin(window_, list_, locator_);
    BrowseQueue<std::string> list(lines_);
    while (Step(BrowseEngineStep(*decl_.file, decl_.key, list))) {
    }
    BrowseEngineEnd();
    lines_.Free();
    window_.Close();
  }

 private:
  // False when the browse is to end.
  bool Step(BrowseEvent event) {
    rt::DataFile& file = *decl_.file;
    switch (event) {
      case kBrowseFormatLine:
        lines_.buffer = decl_.format_line();
        return true;
      case kBrowseControlAccepted:
        return Accepted(window_.Completed(), ui::LastKey());
      case kBrowseListEmpty:
        return ListEmpty();
      case kBrowsePositionFirst:
        file.SetToStart(decl_.key);
        // A lookup starts at the caller's record.
        if (locate_on_entry_) file.SetToKeyValue(decl_.key);
        // Cleared at the first positioning, so later returns to the first page begin at the start
        // of the table.
        locate_on_entry_ = false;
        return true;
      case kBrowsePositionLast:
        file.SetToStart(decl_.key);
        return true;
      case kBrowsePrepareLocate:
        if (decl_.prepare_locate) decl_.prepare_locate();
        return true;
      default:
        return true;
    }
  }

  bool Accepted(int field, int key) {
    if (field == list_) {
      // Keys on the list press a button instead of acting themselves, so Ins also gets the blanked
      // record of the Insert branch. In select mode Enter chooses, and Ctrl+Enter remains for a
      // change.
      if (key == ui::kIns) Press(insert_);
      else if (key == ui::kDel) Press(delete_);
      else if (key == ui::kEnter || key == ui::kMouseDoubleClick) Press(select_mode_ ? select_ : change_);
      else if (key == ui::kCtrlEnter) Press(change_);
    } else if (field == insert_) {
      decl_.clear_record();
      Update(ui::kIns);
    } else if (field == change_) {
      Update(ui::kEnter);
    } else if (field == delete_) {
      Update(ui::kDel);
    } else if (field == select_) {
      ui::SetLastKey(ui::kEnter);
      return false;
    } else if (field == exit_) {
      if (select_mode_) {
        ui::SetLastKey(ui::kEsc);
        decl_.file->GetByRecord(0);
        decl_.clear_record();
      }
      return false;
    }
    return true;
  }

  // The table looks empty from here: either nothing is left on the page's side of the order, or
  // nothing is stored at all, when the operator is asked for a first record straight away.
  bool ListEmpty() {
    rt::DataFile& file = *decl_.file;
    decl_.clear_record();
    window_.Display();
    window_.Disable(change_);
    window_.Disable(delete_);
    // Whether any record is stored is asked of the first one, never of a count over the file.
    const bool any = file.SetToStart(decl_.key) && file.Next();
    file.GetByRecord(0);
    // The probe above may have read the first record into the buffer, and an insert must not start
    // from its values.
    decl_.clear_record();
    if (any) {
      window_.Select(insert_);
      return true;
    }
    Update(ui::kIns);
    if (file.Position(decl_.key).empty()) return false;
    window_.Enable(change_);
    window_.Enable(delete_);
    return true;
  }

  void Press(int button) {
    window_.Select(button);
    ui::PutKey(ui::kEnter);
  }

  void Update(int request) {
    // The form takes no arguments, so the key code is set directly before the call.
    ui::SetLastKey(request);
    decl_.update_form();
    window_.Select(list_);
  }

  // Members are built in this order: the window needs lines_, and the field numbers need the
  // window.
  const TableBrowseDecl& decl_;
  rt::Queue<std::string> lines_;
  ui::Window window_;
  int list_, insert_, change_, delete_, select_, exit_, locator_;
  bool select_mode_ = false;
  bool locate_on_entry_ = false;
};

}  // namespace

void RunTableBrowse(const TableBrowseDecl& decl) { TableBrowse(decl).Run(); }

// With width 4 and gap 2, ABCDEF becomes ABCD and two blanks, AB becomes AB and four; both fill 6
// places, so the columns line up.
std::string ListLine(const std::vector<LineColumn>& columns) {
  std::string line;
  for (const LineColumn& column : columns) {
    std::string text(column.text.substr(0, column.width));
    text.resize(column.width, ' ');
    line += text + std::string(column.gap_after, ' ');
  }
  return line;
}

}  // namespace kv
