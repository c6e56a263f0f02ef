// The help viewer over KESTROVA.HLP.
//
// Help file format (plain text, code page 437):
//   - A line that starts with "@@" opens a section; the rest of the line, without blanks around
//     it, is the section's help id ("@@ Keywords"). Ids compare without regard to letter case.
//   - Every following line, up to the next "@@" line or the end of the file, is the section's text;
//     lines longer than the viewer are wrapped at blanks. Trailing blank lines are dropped.
//   - Lines before the first "@@" line are comments and never shown.
//   - When the same id opens two sections, the first one counts.
#include "runtime/ui/help.h"

#include <dirent.h>
#include <unistd.h>

#include <fstream>
#include <limits.h>
#include <vector>

#include "runtime/strings.h"
#include "runtime/ui/detail/layer.h"
#include "runtime/ui/input.h"
#include "runtime/ui/keys.h"
#include "runtime/ui/session.h"
#include "runtime/ui/stop_box.h"
#include "runtime/ui/window.h"

namespace rt::ui {
namespace {

std::string g_help_name = "KESTROVA.HLP";

std::string ExecutableDirectory() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string path(buf, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

struct Section {
  std::string id;
  std::string text;
};

std::vector<Section> ReadSections() {
  std::vector<Section> sections;
  std::string path = HelpFilePath();
  if (path.empty()) return sections;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("@@", 0) == 0) {
      sections.push_back({std::string(TrimWhiteSpace(std::string_view(line).substr(2))), {}});
      continue;
    }
    if (!sections.empty()) sections.back().text += line + "\n";
  }
  for (Section& s : sections)
    while (s.text.size() >= 2 && s.text.ends_with("\n\n")) s.text.pop_back();
  return sections;
}

// The section an id names (the first of two with the same id), nullptr when none does.
const Section* FindSection(const std::vector<Section>& sections, std::string_view id) {
  const std::string_view wanted = TrimWhiteSpace(id);
  for (const Section& s : sections)
    if (EqualsNoCase(s.id, wanted)) return &s;
  return nullptr;
}

}  // namespace

void SetHelpFile(std::string_view name) {
  g_help_name = std::string(name);
  detail::SetHelpShower(ShowHelp);
}

std::string HelpFilePath() {
  if (g_help_name.find('/') != std::string::npos) return ::access(g_help_name.c_str(), R_OK) == 0 ? g_help_name : "";
  std::string dir = ExecutableDirectory();
  DIR* d = ::opendir(dir.c_str());
  if (!d) return {};
  std::string found;
  while (dirent* e = ::readdir(d))
    if (EqualsNoCase(e->d_name, g_help_name)) {
      found = dir + "/" + e->d_name;
      break;
    }
  ::closedir(d);
  return found;
}

std::optional<std::string> HelpSection(std::string_view id) {
  const std::vector<Section> sections = ReadSections();
  if (const Section* s = FindSection(sections, id)) return s->text;
  return std::nullopt;
}

void ShowHelp(std::string_view id) {
  static bool showing = false;
  if (showing || Unattended()) return;
  // Put back on every way out, also when the wait for a key ends by an exception.
  struct Showing {
    int saved_key = LastKey();
    Showing() { showing = true; }
    ~Showing() {
      SetLastKey(saved_key);
      showing = false;
    }
  } guard;
  std::vector<Section> sections = ReadSections();
  std::string text;
  std::string title = "Help";
  if (sections.empty()) {
    text = "The help file " + g_help_name + " was not found beside the program.";
  } else {
    const Section* chosen = FindSection(sections, id);
    if (chosen == nullptr) chosen = &sections.front();
    text = chosen->text;
    title = "Help: " + chosen->id;
  }
  constexpr int kWidth = 72, kHeight = 21;
  std::vector<std::string> lines = BreakStopText(text, kWidth - 6);
  if (lines.empty()) lines.emplace_back();
  ListSource source{[&lines] { return lines.size(); },
                    [&lines](size_t n) { return std::string_view(lines[n - 1]); }};
  constexpr const char* kClose = " &Close |";
  Window viewer(WindowDecl{.height = kHeight, .width = kWidth, .title = title, .frame = Frame::kDouble,
                           .shadow = true,
                           .controls = {List(2, 3, kHeight - 4, kWidth - 4, source).ScrollBars(),
                                        Button(kHeight - 1, kWidth / 2 - 4, kClose).Key(kEsc)}});
  const int close_button = viewer.FieldNumber(kClose);
  viewer.Open();
  for (;;) {
    int field = viewer.Accept();
    if (field == close_button || LastKey() == kEsc) break;
  }
  viewer.Close();
}

}  // namespace rt::ui
