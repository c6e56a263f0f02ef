// Test fixture of the configuration forms: a stored configuration on drive C, stand-in pages that
// record their calls and may act as another station, and the record as the file holds it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/ui/virtual_terminal.h"
#include "app/globals.h"
#include "setup/setup_pages.h"
#include "setup/update_action.h"
#include "tests/support/shell_fixture.h"

namespace kvtest {

// What the stand-in pages did: page n shown normally is "n", completed in the verify mode "nv".
inline std::vector<std::string>& PageCalls() {
  static std::vector<std::string> calls;
  return calls;
}
// Runs inside a stand-in page (the form is open, before it writes): another station's move.
inline std::function<void(int page, rt::Byte action)>& PageAction() {
  static std::function<void(int, rt::Byte)> action;
  return action;
}

template <int Page>
void StandInPage(rt::Byte action, rt::Byte, rt::Byte& page_number, rt::FString<30>) {
  const bool verify = action == kv::update_action::kVerifyRequiredFields;
  PageCalls().push_back(std::to_string(Page) + (verify ? "v" : ""));
  if (PageAction()) PageAction()(Page, action);
  if (!verify) page_number = 1;
}

inline kv::SetupPage StandInPages(int page) {
  switch (page) {
    case 2: return StandInPage<2>;
    case 3: return StandInPage<3>;
    case 4: return StandInPage<4>;
    case 5: return StandInPage<5>;
    default: return nullptr;
  }
}

class SetupFormTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    PageCalls().clear();
    PageAction() = nullptr;
    drives_->MakeDir('C', "UPLOAD");
    kv::ConfigFilePath = "C:\\KV_Conf";
  }
  void TearDown() override {
    PageAction() = nullptr;
    ShellTest::TearDown();
  }

  // Stores the records (record 1 first) and closes the file, so that a station forked afterwards
  // inherits nothing open.
  void StoreConfiguration(const std::vector<std::string>& process_dirs = {"C:\\OLD"}) {
    ASSERT_TRUE(kv::ConFile.Create());
    ASSERT_TRUE(kv::ConFile.Open());
    for (const std::string& dir : process_dirs) {
      kv::CON = kv::ConRecord{};
      kv::CON.PROCESSDIR = dir;
      kv::CON.DEFAULTLISTING = "C:\\UPLOAD\\FILES.BBS";
      kv::CON.MAXLINES = 9;
      kv::CON.CHECKDIZ = 1;
      ASSERT_TRUE(kv::ConFile.Add());
    }
    kv::ConFile.Close();
    kv::CON = kv::ConRecord{};
  }
  // Record n as the file holds it; CON is left as it was.
  kv::ConRecord Stored(uint32_t record = 1) {
    const kv::ConRecord in_memory = kv::CON;
    kv::ConRecord stored{};
    if (!kv::ConFile.IsOpen()) kv::ConFile.Open();
    if (kv::ConFile.GetByRecord(record)) stored = kv::CON;
    kv::CON = in_memory;
    return stored;
  }

  rt::ui::VirtualSession session_;
};

}  // namespace kvtest
