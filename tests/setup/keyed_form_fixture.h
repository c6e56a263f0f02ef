// Test fixture of the keyed update forms: a virtual screen, drives C and D, and key scripts.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "runtime/ui/virtual_terminal.h"
#include "tests/setup/key_script.h"
#include "tests/setup/setup_form_fixture.h"
#include "tests/support/screen_helper.h"

namespace kvtest {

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
  void TearDown() override {
    screen_.reset();
    SetupFormTest::TearDown();
  }

  std::unique_ptr<rt::ui::VirtualSession> screen_;
};

}  // namespace kvtest
