// Test fixture of the keyed update forms: a virtual screen, drives C and D, and key scripts.
#pragma once

#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "runtime/ui/input.h"
#include "runtime/ui/keys.h"
#include "runtime/ui/virtual_terminal.h"
#include "tests/setup/setup_form_fixture.h"
#include "tests/support/screen_helper.h"

namespace kvtest {

inline std::vector<int> Typed(std::string_view text) { return {text.begin(), text.end()}; }

inline std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> keys;
  for (const std::vector<int>& part : parts) keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}

inline const int kAltO = rt::ui::AltKey('O');
inline const std::vector<int> kOk = {kAltO};
inline const std::vector<int> kTab = {rt::ui::kTab};
inline const std::vector<int> kPlus = {rt::ui::kKeypadPlus};
inline const std::vector<int> kEsc = {rt::ui::kEsc};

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
  void TearDown() override {
    screen_.reset();
    SetupFormTest::TearDown();
  }

  std::unique_ptr<rt::ui::VirtualSession> screen_;
};

}  // namespace kvtest
