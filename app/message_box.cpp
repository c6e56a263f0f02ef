// The message box: MessageLines centred in a small framed window that waits for OK.
#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/strings.h"
#include "runtime/ui/ui.h"
#include "app/globals.h"
#include "app/host_paths.h"
#include "app/messages.h"

namespace kv {
namespace {

namespace ui = rt::ui;

constexpr std::string_view kOk = "  &Ok  |";

// The text without outer blanks, preceded by (45 + 1 - its length) div 2 blanks.
void CentreLine(FString<45>& line) {
  const std::string text(rt::TrimBlanks(line.view()));
  line = std::string((line.size() + 1 - text.size()) / 2, ' ') + text;
}

// The lines as the caller gave them, before the box cut them to 45 characters.
using WholeLines = std::array<std::string, 3>;

constexpr size_t kWidth = 45;

// The host paths of the DOS paths the lines name, on the box's free row below them: a long one
// keeps its end, which tells the file. A line as wide as the box goes on in the next one, as a
// name too long for one line does.
std::string HostLine(const WholeLines& lines) {
  std::string joined;
  for (const std::string& line : lines) {
    const std::string_view shown = rt::Clip(line);
    joined += shown;
    if (shown.size() < kWidth) joined += ' ';
  }
  std::vector<std::string> hosts;
  WithHostPaths(joined, &hosts);
  std::string text;
  for (const std::string& host : hosts) text += (text.empty() ? "" : " ") + host;
  if (text.size() > kWidth) text = "..." + text.substr(text.size() - (kWidth - 3));
  return text;
}

void WaitForOk(const WholeLines& lines) {
  FString<45> host_line(HostLine(lines));
  CentreLine(host_line);
  ui::WindowDecl decl;
  decl.height = 9;
  decl.width = 53;
  decl.frame = ui::Frame::kBlock;
  decl.shadow = true;
  decl.controls = {
      ui::Entry(3, 5, "s45", &MessageLines.MessageLine1).DisplayOnly(),
      ui::Entry(4, 5, "s45", &MessageLines.MessageLine2).DisplayOnly(),
      ui::Entry(5, 5, "s45", &MessageLines.MessageLine3).DisplayOnly(),
      ui::Button(7, 24, std::string(kOk)),
  };
  if (!host_line.blank()) decl.controls.push_back(ui::Entry(6, 5, "s45", &host_line).DisplayOnly());
  ui::Window window(std::move(decl));
  const int ok = window.FieldNumber(kOk);
  window.Open();
  while (window.Accept() != ok && ui::LastKey() != ui::kEsc) {
  }
  window.Close();
}

// Nobody can press OK: the lines go to standard error and the box is taken as answered.
void WriteToStandardError(const WholeLines& lines) {
  std::string text;
  for (const std::string& line : lines) {
    const std::string shown(rt::TrimBlanks(line));
    if (!shown.empty()) text += WithHostPaths(shown) + "\n";
  }
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
}

void Show(const WholeLines& lines) {
  {
    const ui::StandardColours standard_colours;
    CentreLine(MessageLines.MessageLine1);
    CentreLine(MessageLines.MessageLine2);
    CentreLine(MessageLines.MessageLine3);
    if (ui::Unattended()) {
      WriteToStandardError(lines);
    } else {
      WaitForOk(lines);
    }
  }
  MessageLines = MessageLinesGroup{};
}

}  // namespace

void ShowMessage() {
  Show({MessageLines.MessageLine1.str(), MessageLines.MessageLine2.str(), MessageLines.MessageLine3.str()});
}

void ShowMessageLines(std::string_view line1, std::string_view line2, std::string_view line3) {
  MessageLines.MessageLine1 = line1;
  MessageLines.MessageLine2 = line2;
  MessageLines.MessageLine3 = line3;
  Show({std::string(line1), std::string(line2), std::string(line3)});
}

}  // namespace kv
