// The message box: MessageLines centred in a small framed window that waits for OK.
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/strings.h"
#include "runtime/ui/ui.h"
#include "app/globals.h"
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

void WaitForOk() {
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
  ui::Window window(std::move(decl));
  const int ok = window.FieldNumber(kOk);
  window.Open();
  while (window.Accept() != ok && ui::LastKey() != ui::kEsc) {
  }
  window.Close();
}

// Nobody can press OK: the lines go to standard error and the box is taken as answered.
void WriteToStandardError() {
  std::string text;
  for (const FString<45>* line : {&MessageLines.MessageLine1, &MessageLines.MessageLine2, &MessageLines.MessageLine3}) {
    const std::string shown(rt::TrimBlanks(line->view()));
    if (!shown.empty()) text += shown + "\n";
  }
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace

void ShowMessage() {
  {
    const ui::StandardColours standard_colours;
    CentreLine(MessageLines.MessageLine1);
    CentreLine(MessageLines.MessageLine2);
    CentreLine(MessageLines.MessageLine3);
    if (ui::Unattended()) {
      WriteToStandardError();
    } else {
      WaitForOk();
    }
  }
  MessageLines = MessageLinesGroup{};
}

void ShowMessageLines(std::string_view line1, std::string_view line2, std::string_view line3) {
  MessageLines.MessageLine1 = line1;
  MessageLines.MessageLine2 = line2;
  MessageLines.MessageLine3 = line3;
  ShowMessage();
}

}  // namespace kv
