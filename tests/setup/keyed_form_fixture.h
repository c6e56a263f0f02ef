// Test fixture of the keyed update forms: a virtual screen, drives C and D, and key scripts.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/data_file.h"
#include "runtime/ui/virtual_terminal.h"
#include "tests/setup/key_script.h"
#include "tests/setup/setup_form_fixture.h"
#include "tests/support/screen_helper.h"

namespace kvtest {

// OK on a form whose record names a directory: an insert typing the path, or a delete of the
// fixture's record once the path is stored in it; whether the directory was made, and the records left.
struct DirectoryOnOkCase {
  const char* name;
  int request;
  std::string path;
  bool made;
  size_t records;
};

// What the directory cases need of one form.
struct DirectoryOnOkForm {
  void (*form)();
  std::function<void()> start_case;                              // the cases start alike
  std::function<void(const std::string& path)> store_path;       // into the fixture's record, before a delete
  std::function<std::vector<int>(const std::string& path)> insert_keys;
  std::function<void(const DirectoryOnOkCase&)> check_after;    // the records left, and what else OK made
};

// The records of a table in the order of one key; the record buffer is left as it was.
template <class Record>
std::vector<Record> StoredInKeyOrder(rt::DataFile& file, Record& buffer, int key) {
  const Record in_memory = buffer;
  std::vector<Record> stored;
  file.SetToStart(key);
  while (file.Next()) stored.push_back(buffer);
  buffer = in_memory;
  return stored;
}

class KeyedFormTest : public SetupFormTest {
 protected:
  // A case of a table starts on a screen of its own, with no keys left over from the last.
  void NewScreen() {
    screen_.reset();
    screen_ = std::make_unique<rt::ui::VirtualSession>();
  }
  void Script(const std::vector<int>& keys) {
    if (!screen_) NewScreen();
    for (int key : keys) (*screen_)->Key(key);
  }
  // Runs the form over the script to its end; the script must be used up.
  void RunForm(void (*form)(), int request, const std::vector<int>& keys) {
    Script(keys);
    rt::ui::SetLastKey(request);
    ASSERT_NO_THROW(form()) << (*screen_)->Text();
    EXPECT_EQ((*screen_)->Pending(), 0u);
  }
  // The screen when the form waits for a key after the script.
  WaitingScreen ScreenAfter(void (*form)(), int request, const std::vector<int>& keys) {
    Script(keys);
    rt::ui::SetLastKey(request);
    return ScreenWhenWaiting(form);
  }
  // Whether the directory a DOS path on a mapped drive names exists on the host.
  bool DosDirectoryExists(std::string dos_path) const {
    std::replace(dos_path.begin(), dos_path.end(), '\\', '/');
    return HostExists(dos_path);
  }
  // A directory on an unmapped drive cannot be looked at: only its record is checked.
  void CheckDirectoriesOnOk(const DirectoryOnOkForm& form, const std::vector<DirectoryOnOkCase>& cases) {
    for (const DirectoryOnOkCase& tc : cases) {
      SCOPED_TRACE(tc.name);
      NewScreen();
      form.start_case();
      std::vector<int> keys;
      if (tc.request == rt::ui::kDel) {
        ASSERT_NO_FATAL_FAILURE(form.store_path(tc.path));
        keys = kOk;
      } else {
        keys = form.insert_keys(tc.path);
      }
      RunForm(form.form, tc.request, keys);
      if (tc.path[0] == 'C') {
        EXPECT_EQ(DosDirectoryExists(tc.path), tc.made);
      }
      form.check_after(tc);
    }
  }
  void TearDown() override {
    screen_.reset();
    SetupFormTest::TearDown();
  }

  std::unique_ptr<rt::ui::VirtualSession> screen_;
};

}  // namespace kvtest
