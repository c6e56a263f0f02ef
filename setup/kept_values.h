// The values a keyed form keeps from the last record it added, offered again field by field.
#pragma once

#include "runtime/ui/window.h"

namespace kv {

// Blank and zero until the first add of a run; the recall key copies one kept value back into
// the record, by the field that holds the cursor.
template <class Record>
class KeptValues {
 public:
  explicit KeptValues(Record& record) : record_(record) {}

  void Keep() { kept_ = record_; }

  // Copies the kept value of the member bound to field; a field bound to none of the members
  // (the action line, a button) recalls nothing.
  template <class... Members>
  void Recall(const rt::ui::Window& window, int field, Members Record::*... members) {
    (void)((window.FieldNumber(&(record_.*members)) == field ? (record_.*members = kept_.*members, true) : false) ||
           ...);
  }

 private:
  Record& record_;
  Record kept_{};
};

}  // namespace kv
