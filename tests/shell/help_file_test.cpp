// The help file has a section for the help id of every window.
#include <gtest/gtest.h>

#include "runtime/ui/help.h"

namespace {

TEST(HelpFile, EveryWindowsHelpIdHasASection) {
  rt::ui::SetHelpFile(std::string(KV_SOURCE_DIR) + "/shell/KESTROVA.HLP");
  // The ids as the windows give them, in their own letter case.
  for (const char* id : {"INTRODUCTION", "introduction", "keys", "setup", "Setup", "Keywords", "Tic", "TIC"}) {
    SCOPED_TRACE(id);
    const auto section = rt::ui::HelpSection(id);
    ASSERT_TRUE(section.has_value());
    EXPECT_GT(section->size(), 200u);
  }
  rt::ui::SetHelpFile("KESTROVA.HLP");
}

}  // namespace
