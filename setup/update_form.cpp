// The update-form protocol: request, action line, history of the record, verification under a hold, write and reports.
#include "setup/update_form.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "runtime/errors.h"
#include "runtime/strings.h"
#include "runtime/ui/input.h"
#include "runtime/ui/keys.h"
#include "app/globals.h"
#include "app/messages.h"
#include "setup/update_action.h"

namespace kv {
namespace {

namespace ui = rt::ui;

// Carries one record through an add, change or delete: Run turns the last key into an action, lets
// the window edit the file's buffer in place and calls WriteStep once OK has walked the fields. A
// change or delete first returns to saved_position_ and reads the record again under a hold, and
// the write follows while that hold stands. For a change this read lands on top of the edits, so
// whole-record images are set aside before it and put back after it. The result of each step tells
// Run's loop whether to go on.
constexpr int kHoldSeconds = 2;

// A key that maps to kNone still opens the form; WriteStep then ends it without touching the file.
rt::Byte ActionFromKey(int key) {
  switch (key) {
    case ui::kIns: return update_action::kInsertRecord;
    case ui::kEnter:
    case ui::kMouseDoubleClick: return update_action::kChangeRecord;
    case ui::kDel: return update_action::kDeleteRecord;
    default: return update_action::kNone;
  }
}

// Text of blanks alone gives an empty view, so two positions or images that differ only in
// trailing blanks compare as equal.
std::string_view WithoutTrailingBlanks(std::string_view text) {
  const size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

std::string Cut(std::string text, size_t width) {
  if (text.size() > width) text.resize(width);
  return text;
}

// A cleared record: its strings blank, its numbers zero.
void ClearRecord(const rt::FileDecl& decl, char* bytes) {
  // Zeroing comes first because it covers the whole record; the loop then overwrites the string
  // fields alone. The other way round, the strings would end up as NUL bytes instead of blanks.
  std::memset(bytes, 0, decl.record_size);
  for (const rt::FieldDecl& field : decl.fields) {
    if (field.type == rt::FieldType::String) std::memset(bytes + field.offset, ' ', field.size);
  }
}

void ShowLockedByAnotherStation() {
  ShowMessageLines("The Record is locked by another workstation", "when you return to the entry FORM choose OK",
                   "to try the update again, or CANCEL to abort");
}

}  // namespace

// Relies on the last key still being the one that ended the accept, so call it before anything
// that reads or sets another key.
bool ButtonPressed(const ui::Window& window, int field, int button) {
  const std::vector<int>& form_keys = window.Decl().alerts;
  return field == button && std::find(form_keys.begin(), form_keys.end(), ui::LastKey()) == form_keys.end();
}

// A text of 5 characters gets (30 + 1 - 5) / 2 = 13 blanks on its left, which leaves 12 on its
// right. The cut to 30 also keeps the unsigned subtraction from wrapping: 30 characters give 31 -
// 30 = 1, halved to 0 blanks.
rt::FString<30> CentredActionText(std::string_view text) {
  const std::string_view core = rt::TrimBlanks(text).substr(0, 30);
  return rt::FString<30>(std::string((30 + 1 - core.size()) / 2, ' ') + std::string(core));
}

UpdateForm::UpdateForm(const UpdateFormDecl& decl) : decl_(decl), record_size_(decl.file->Decl().record_size) {}

// The length is passed explicitly, so zero bytes in numeric fields do not end the copy early.
std::string UpdateForm::Image() const { return std::string(decl_.file->Buffer().data(), record_size_); }

// The image must hold at least record_size_ bytes, as one made by Image() does; the copy does not
// check.
void UpdateForm::SetImage(const std::string& image) { std::memcpy(decl_.file->Buffer().data(), image.data(), record_size_); }

std::string UpdateForm::HistoryEntry(size_t position) {
  history_.Get(position);
  return history_.buffer;
}

void UpdateForm::PutHistoryEntry(size_t position, const std::string& image) {
  if (!history_.Get(position)) return;
  history_.buffer = image;
  history_.Put();
}

void UpdateForm::Run(ui::Window& window, const UpdateFormHooks& hooks) {
  window_ = &window;
  hooks_ = &hooks;
  written_ = false;
  action_text = "";
  saved_position_.clear();
  last_added_position_.clear();
  history_.Free();
  history_.buffer.clear();
  // Taken before an insert clears the buffer, so that a discard restores what the caller had
  // there.
  as_read_ = Image();
  cancel_ = window.FieldNumber(decl_.cancel_caption);
  ok_ = window.FieldNumber(decl_.ok_caption);

  CheckOpenFile(*decl_.file);
  action = ActionFromKey(ui::LastKey());
  bool copies_saved = true;
  if (action == update_action::kInsertRecord) {
    action_text = CentredActionText(ActionTextAdd);
    ClearRecord(decl_.file->Decl(), decl_.file->Buffer().data());
  } else if (action == update_action::kChangeRecord) {
    action_text = CentredActionText(decl_.change_text);
    // The failure is only noted here, because the window has to be open before the message and
    // CancelOnly can use it.
    try {
      SaveRecordCopies();
    } catch (const std::bad_alloc&) {
      copies_saved = false;
    }
    saved_position_ = decl_.file->Position(decl_.position_key);
  } else if (action == update_action::kDeleteRecord) {
    action_text = CentredActionText(ActionTextDelete);
    saved_position_ = decl_.file->Position(decl_.position_key);
  }

  window.Open();
  if (action == update_action::kDeleteRecord) {
    // Everything is disabled first and a few fields enabled again, so a control added to a form
    // stays out of reach in a delete unless its hooks name it.
    window.Disable(1, window.FieldCount());
    for (int field : hooks.delete_fields) window.Enable(field);
    if (hooks.action_field != 0) window.Enable(hooks.action_field);
    window.Display();
  }
  // A queue add fails only for want of memory.
  if (!copies_saved) {
    ShowMessageLines("Not Enough Memory to proceed", "", "with this operation . . . .");
    CancelOnly();
  }
  // OK does not write by itself: it restarts at field 1 and has the fields completed, and the
  // write comes on a later round, when no field is selected.
  for (;;) {
    if (window.Selected() == 0) {
      if (WriteStep() == Loop::kEnds) break;
      continue;
    }
    if (hooks.before_accept) hooks.before_accept(window.Selected());
    const int field = window.Accept();
    if (ButtonPressed(window, field, cancel_)) {
      Cancel();
      break;
    } else if (ui::LastKey() == ui::kEsc) {
      // Esc on another field becomes an Enter on the Cancel button, so the next round leaves
      // through the same branch as a pressed button.
      window.Select(cancel_);
      ui::PutKey(ui::kEnter);
    } else if (ButtonPressed(window, field, ok_)) {
      if (hooks.prepare_ok) hooks.prepare_ok();
      window.Select(1);
      window.CompleteAll();
      // Clears the key that pressed OK, so that own_field does not take it for a key typed in one
      // of the walked fields.
      ui::SetLastKey(0);
    } else if (hooks.own_field) {
      hooks.own_field(field);
    }
  }
  history_.Free();
  // No hold outlives the form, whichever way it leaves.
  decl_.file->Release();
  // Also applies when the form only showed the record or its write failed, as written_ is set by a
  // successful write alone.
  if (!written_ && decl_.discard_unwritten_edits) SetImage(as_read_);
  window.Close();
  window_ = nullptr;
  hooks_ = nullptr;
}

// Both entries start out equal. Entry 1 is what the stored record is compared with later; entry 2
// takes the edits at each OK.
void UpdateForm::SaveRecordCopies() {
  history_.Free();
  history_.buffer = Image();
  history_.Add(1);
  history_.Add(2);
}

// On kAsRead the buffer holds the edits again and the hold is still on for the Put that follows.
// On the other results nothing is written.
UpdateForm::Verified UpdateForm::VerifyChange() {
  rt::DataFile& file = *decl_.file;
  const std::string edited = Image();
  PutHistoryEntry(2, edited);
  const std::string read_at_start = HistoryEntry(1);

  // Next may deliver a neighbouring record when the saved one is gone, which is why the position
  // is compared after a successful read. The hold is requested before the read so that it covers
  // the record being read.
  file.Reset(decl_.position_key, saved_position_);
  file.Hold(kHoldSeconds);
  if (!file.Next()) {
    const int code = rt::ErrorCode();
    // Whatever the failed read left in the buffer, a retry must store what the operator typed.
    SetImage(edited);
    if (code == rt::err::kRecordAlreadyHeld) {
      ShowLockedByAnotherStation();
      file.Release();
      return Verified::kBackToForm;
    }
    if (ShowFileError("File Access Error") != 0) {
      file.Release();
      history_.Free();
      CancelOnly();
    }
    return Verified::kBackToForm;
  }
  if (WithoutTrailingBlanks(file.Position(decl_.position_key)) != WithoutTrailingBlanks(saved_position_)) {
    file.Release();
    ShowMessageLines("", "The Record was deleted by another station.", "");
    // Drops the neighbour that was read instead, leaving the file without a current record.
    file.GetByRecord(0);
    return Verified::kFormEnds;
  }
  const std::string stored = Image();
  if (WithoutTrailingBlanks(stored) == WithoutTrailingBlanks(read_at_start)) {
    SetImage(edited);
    return Verified::kAsRead;
  }
  // The stored version becomes the record as read; the operator sees it and decides again.
  PutHistoryEntry(1, stored);
  // The buffer keeps the stored version, so the operator's edits have to be entered again. The
  // next OK compares with this version, and a discard goes back to it.
  as_read_ = stored;
  file.Release();
  // Shown before the message, which says the screen already holds them.
  window_->Display();
  ShowMessageLines("The Record was changed by another station", "your screen now reflects the changed data",
                   "OK button to continue, or CANCEL to abort");
  return Verified::kBackToForm;
}

// Checks by position that the record is still there and does not compare its contents. A record
// already gone ends the form without a message, since there is nothing left to delete.
UpdateForm::Verified UpdateForm::VerifyDelete() {
  rt::DataFile& file = *decl_.file;
  file.Reset(decl_.position_key, saved_position_);
  file.Hold(kHoldSeconds);
  if (!file.Next()) {
    if (rt::ErrorCode() == rt::err::kRecordAlreadyHeld) {
      ShowLockedByAnotherStation();
      file.Release();
      return Verified::kBackToForm;
    }
    if (ShowFileError("Unable to process current Record") != 0) {
      ShowMessageLines("", "Unable to continue, Press OK to exit", "");
      return Verified::kFormEnds;
    }
    return Verified::kBackToForm;
  }
  if (WithoutTrailingBlanks(file.Position(decl_.position_key)) != WithoutTrailingBlanks(saved_position_)) {
    file.Release();
    return Verified::kFormEnds;
  }
  return Verified::kAsRead;
}

// Selecting a field matters for the loop as well: with none selected, Run would go straight into
// WriteStep again instead of waiting for the operator.
UpdateForm::Loop UpdateForm::AfterFailedCheck(Verified verified) {
  if (verified == Verified::kFormEnds) return Loop::kEnds;
  window_->Select(cancel_);
  return Loop::kGoesOn;
}

UpdateForm::Loop UpdateForm::WriteStep() {
  rt::DataFile& file = *decl_.file;
  bool ok = false;
  switch (action) {
    case update_action::kInsertRecord:
      ok = file.Add();
      break;
    case update_action::kChangeRecord: {
      const Verified verified = VerifyChange();
      if (verified != Verified::kAsRead) return AfterFailedCheck(verified);
      ok = file.Put();
      break;
    }
    case update_action::kDeleteRecord: {
      const Verified verified = VerifyDelete();
      if (verified != Verified::kAsRead) return AfterFailedCheck(verified);
      ok = file.Delete();
      break;
    }
    default:
      return Loop::kEnds;
  }
  // Code and text are fetched before any other file call can replace them; the reports below work
  // from these copies.
  const int code = ok ? 0 : rt::ErrorCode();
  const std::string text = ok ? std::string() : rt::ErrorText();
  if (code == 0) {
    history_.Free();
    written_ = true;
    if (action == update_action::kInsertRecord && decl_.stays_for_next_insert) {
      // Noted while the added record is still the current one, for Cancel to return to after the
      // buffer has been cleared.
      last_added_position_ = file.Position(decl_.position_key);
      if (hooks_->after_insert) hooks_->after_insert();
      action_text = CentredActionText(ActionTextAdd);
      window_->Display();
      ClearRecord(decl_.file->Decl(), decl_.file->Buffer().data());
      window_->Display();
      window_->Select(1);
      return Loop::kGoesOn;
    }
    return Loop::kEnds;
  }
  // The typed values and the history stay, so the operator can correct the key fields and press OK
  // again.
  if (code == rt::err::kCreatesDuplicateKey) {
    ReportDuplicates();
    window_->Select(1);
    window_->Display();
    return Loop::kGoesOn;
  }
  ReportWriteFailure(code, text);
  return Loop::kGoesOn;
}

// Shows one message for each reported key that clashes, releasing the hold before the message
// waits. Trimming before each join leaves single blanks: "[ " with " Key:Phrase " and "
// Key:Phrase2 " becomes "[ Key:Phrase Key:Phrase2 ]".
void UpdateForm::ReportDuplicates() {
  rt::DataFile& file = *decl_.file;
  for (const UpdateFormDecl::ReportedKey& key : decl_.reported_keys) {
    if (!file.Duplicate(key.key)) continue;
    file.Release();
    std::string fields = "[ ";
    for (std::string_view text : key.field_texts) fields = std::string(WithoutTrailingBlanks(fields)) + std::string(text);
    fields = std::string(WithoutTrailingBlanks(fields)) + " ]";
    ShowMessageLines("This record creates a duplicate key entry", "The unique key field(s) are listed below:", fields);
  }
}

void UpdateForm::ReportWriteFailure(int code, const std::string& text) {
  const char* line1 = action == update_action::kInsertRecord   ? "Error attempting to ADD Record"
                      : action == update_action::kDeleteRecord ? "Error attempting to DELETE Record"
                                                               : "Error attempting to CHANGE Record";
  ShowMessageLines(line1, "The file: " + decl_.file->Decl().message_name + " could not be updated",
                   Cut("Code:" + std::to_string(code) + ": " + text, 45));
  decl_.file->Release();
  history_.Free();
  CancelOnly();
}

// With OK disabled no further write can be started, so callers may free the history first.
void UpdateForm::CancelOnly() {
  window_->Disable(1, window_->FieldCount());
  window_->Enable(cancel_);
  window_->Select(cancel_);
  window_->Display();
}

// After a series of inserts the buffer holds a cleared or half-typed record; reading the last
// added one back replaces it.
void UpdateForm::Cancel() {
  rt::DataFile& file = *decl_.file;
  if (!rt::TrimBlanks(last_added_position_).empty()) {
    file.Reset(decl_.position_key, last_added_position_);
    file.Next();
  } else {
    file.GetByRecord(0);
  }
}

}  // namespace kv
