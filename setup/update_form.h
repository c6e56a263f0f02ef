// The protocol shared by the forms that add, change or delete one record of a keyed data file.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/binary_fields.h"
#include "runtime/data_file.h"
#include "runtime/fixed_string.h"
#include "runtime/queue.h"
#include "runtime/ui/window.h"

namespace kv {

// What tells one form from another: the form's own window and keys aside, this table is all a
// form gives the protocol.
struct UpdateFormDecl {
  // A unique key named in the duplicate-key report, and its fields' texts (" Key:Phrase "), which
  // the report joins between "[ " and " ]".
  struct ReportedKey {
    int key = 0;
    std::vector<std::string_view> field_texts{};
  };

  rt::DataFile* file = nullptr;       // its message name comes from its declaration; the window
                                      // edits the record buffer it is bound to in place
  std::string_view change_text{};     // the action line of a change
  int position_key = -1;              // the key the saved position is taken by; -1 by record
  std::string_view ok_caption{};      // the OK and Cancel buttons, found in the window by caption
  std::string_view cancel_caption{};
  std::vector<ReportedKey> reported_keys{};
  bool stays_for_next_insert = false; // keyed forms: a successful insert clears the form for the next
  // A way out that writes nothing puts the buffer back to the record as read, so the rest of the
  // program never works with edits the operator threw away (the configuration); keyed forms keep
  // what the browse expects instead.
  bool discard_unwritten_edits = false;
};

// What a form adds to the protocol. Every hook may be left empty.
struct UpdateFormHooks {
  // Runs for a field (or key, see rt::ui::LastKey) that the protocol does not handle itself, also
  // for each field the completion walks (the last key code is 0 then).
  std::function<void(int field)> own_field{};
  // Runs each time round the accept loop, before the accept, with the field about to be edited
  // (also each field the completion walks): a form fills a default in as the cursor arrives.
  std::function<void(int field)> before_accept{};
  // Runs when OK is pressed, before the completion of all fields starts.
  std::function<void()> prepare_ok{};
  // Runs after each successful insert of a form that stays, before the buffer is cleared: the
  // form keeps the values it offers again for the next record.
  std::function<void()> after_insert{};
  // The fields a delete leaves enabled besides the action line; the rest are disabled.
  std::vector<int> delete_fields{};
  // The action line's field, enabled for a delete.
  int action_field = 0;
};

// One run of an update form. Use:
//   UpdateForm form(decl);
//   ui::Window window(MyWindowDecl(&form.action_text));  // bound to the buffer and the action line
//   form.Run(window, hooks);  // reads the request from the last key code, opens the window, runs
//                             // the accept loop and the write, and closes the window on every way out
// Before Run a change or delete needs its record read into the buffer (it is the file's current
// record, whose position is saved). Request keys: Ins inserts, Enter or a double click changes the record in the buffer, Del deletes
// it, any other key only shows the buffer. The last key code afterwards is the key that ended the
// form (Esc for its Cancel key). Nothing is held while the operator edits, and no hold is left when
// the form returns.
class UpdateForm {
 public:
  explicit UpdateForm(const UpdateFormDecl& decl);

  void Run(rt::ui::Window& window, const UpdateFormHooks& hooks);

  // Whether the last Run stored the record.
  bool Written() const { return written_; }

  rt::Byte action = 0;
  rt::FString<30> action_text;

 private:
  // What the check of the stored record under a hold found, before a change or delete is written.
  enum class Verified {
    kAsRead,      // the write goes ahead (a change with the operator's edits in the buffer)
    kBackToForm,  // the operator decides again, Cancel selected
    kFormEnds,    // the record is gone or cannot be reached: the form ends, writing nothing
  };
  // Whether the form's loop goes on after a step.
  enum class Loop { kGoesOn, kEnds };

  std::string Image() const;
  void SetImage(const std::string& image);
  std::string HistoryEntry(size_t position);
  void PutHistoryEntry(size_t position, const std::string& image);
  void SaveRecordCopies();
  Verified VerifyChange();
  Verified VerifyDelete();
  Loop AfterFailedCheck(Verified verified);
  Loop WriteStep();
  void Cancel();
  void CancelOnly();
  void ReportDuplicates();
  void ReportWriteFailure(int code, const std::string& text);

  UpdateFormDecl decl_;
  size_t record_size_;
  rt::Queue<std::string> history_;
  std::string as_read_;  // the stored record as this form last knew it
  std::string saved_position_;
  std::string last_added_position_;
  bool written_ = false;
  rt::ui::Window* window_ = nullptr;
  const UpdateFormHooks* hooks_ = nullptr;
  int ok_ = 0;
  int cancel_ = 0;
};

// Whether the accept that ended on `button` pressed it. A key the window hands back to the form
// (a page key, keypad "+") ends the accept on whatever field has the cursor, a button too, and is
// the form's to act on: pressing the button there would store, cancel or start a run unasked.
bool ButtonPressed(const rt::ui::Window& window, int field, int button);

// A text centred in the 30 characters of the action line, the spare blank of an odd difference on the left.
rt::FString<30> CentredActionText(std::string_view text);

}  // namespace kv
