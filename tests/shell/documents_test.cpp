// The README and the manual name the program and its settings file where the install step puts them.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/support/host_file.h"

namespace {

// The folder that scripts/install.sh installs into when it is given none.
std::string DefaultPrefix() {
  const std::string script = kvtest::ReadHostFile(std::string(KV_SOURCE_DIR) + "/scripts/install.sh");
  std::smatch match;
  if (!std::regex_search(script, match, std::regex(R"(prefix=\$\{1:-([^}]+)\})"))) return {};
  return match[1];
}

TEST(Documents, CronLinesAndSettingsFileNameTheInstalledProgram) {
  const std::string prefix = DefaultPrefix();
  ASSERT_FALSE(prefix.empty()) << "scripts/install.sh names no default folder";
  for (const char* document : {"README.md", "shell/KESTROVA.DOC"}) {
    SCOPED_TRACE(document);
    const std::string text = kvtest::ReadHostFile(std::string(KV_SOURCE_DIR) + "/" + document);
    // Every program started with /BATCH is the installed one, its settings on its own command line.
    const std::regex batch_line(R"((\S*kestrova) /BATCH( [A-Za-z_]+=\S+)*)");
    int lines = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), batch_line); it != std::sregex_iterator(); ++it) {
      const std::string program = (*it)[1];
      if (program.find('/') == std::string::npos) continue;  // "kestrova /BATCH" as a name in the text
      ++lines;
      EXPECT_EQ(program, prefix + "/kestrova") << it->str();
    }
    EXPECT_GT(lines, 0) << "no cron line";
    EXPECT_NE(text.find(prefix + "/kestrova.ini"), std::string::npos);
  }
}

}  // namespace
