// The stop box ("System Status Window"): the report text, Continue, Halt and System.
#include "runtime/ui/stop_box.h"

#include <cstdio>
#include <string>

#include "runtime/fixed_string.h"
#include "runtime/program_end.h"
#include "runtime/ui/command_interpreter.h"
#include "runtime/ui/keys.h"
#include "runtime/ui/screen.h"
#include "runtime/ui/session.h"
#include "runtime/ui/window.h"

namespace rt::ui {
namespace {

// Shows a halt report and waits for the operator's decision. BreakStopText turns the report into
// lines that fit; StopBox then either prints them to standard error when unattended or builds a
// window around them and loops on Accept. Continue leaves the loop and returns, Halt leaves by
// exception, and System comes back to the same open box.
constexpr int kBoxWidth = 64;
// 58 columns: the text starts at column 4 and ends by column 61, leaving three columns on each
// side.
constexpr int kTextWidth = kBoxWidth - 6;
// With the 7 other rows this makes a box of at most 21 rows, which fits the 25-row screen.
constexpr int kMostLines = 14;
constexpr const char* kTitle = "System Status Window";
constexpr const char* kHeading = "Application Halted By STOP Command";
// The captions also serve as the keys by which StopBox looks up its buttons, so both uses must
// share one constant.
constexpr const char* kContinue = " &Continue |";
constexpr const char* kHalt = " &Halt |";
constexpr const char* kSystem = " &System |";

}  // namespace

// Splits at line ends first, then wraps each piece at spaces. Blank lines inside the text are kept
// and those at the end dropped. The width must be at least 1, or a cut would take nothing off the
// line.
std::vector<std::string> BreakStopText(std::string_view text, size_t width) {
  std::vector<std::string> lines;
  auto wrap = [&](std::string_view line) {
    do {
      if (line.size() <= width) {
        lines.emplace_back(line);
        return;
      }
      // The search includes position width itself, so a word that exactly fills the line stays
      // whole: "hello world" at width 5 finds the space at 5 and gives "hello" and "world".
      size_t cut = line.rfind(' ', width);
      // With no usable space the word is split at the width; a cut at 0 would add an empty line.
      if (cut == std::string_view::npos || cut == 0) cut = width;
      lines.emplace_back(line.substr(0, cut));
      line.remove_prefix(cut);
      while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    } while (!line.empty());
  };
  size_t start = 0;
  while (start < text.size()) {
    // The report's line end is LF CR (0Ah 0Dh); CR LF and a lone LF end a line as well.
    size_t end = text.find_first_of("\n\r", start);
    if (end == std::string_view::npos) end = text.size();
    wrap(Clip(text.substr(start, end - start)));
    start = end;
    if (start < text.size()) {
      char first = text[start++];
      // Only a differing second character belongs to the same line end: LF CR is one end, while LF
      // LF is two and leaves a blank line between.
      if (start < text.size() && (text[start] == '\n' || text[start] == '\r') && text[start] != first) ++start;
    }
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

void StopBox(std::string_view text) {
  std::vector<std::string> lines = BreakStopText(text, kTextWidth);
  // Handled before the lines are limited, so standard error gets the whole report.
  if (Unattended()) {
    std::string out = std::string(kTitle) + ": " + kHeading + "\n";
    for (const std::string& l : lines) out += "  " + l + "\n";
    out += "  (Continue)\n";
    std::fputs(out.c_str(), stderr);
    return;
  }
  if (lines.size() > kMostLines) lines.resize(kMostLines);
  // For three lines the height is 10: heading in row 2, text in rows 4 to 6, buttons in row 9,
  // frame in rows 1 and 10.
  int height = static_cast<int>(lines.size()) + 7;
  WindowDecl decl{.height = height, .width = kBoxWidth, .title = kTitle, .frame = Frame::kDouble, .shadow = true,
                  .colours = {.window = MakeAttr(kWhite, kRed), .frame = MakeAttr(kWhite, kRed),
                              .title = MakeAttr(kYellow, kRed), .prompt = MakeAttr(kWhite, kRed)}};
  std::string heading = kHeading;
  // Centres the heading: its 34 characters start at column 16, with 15 columns free on each side.
  decl.controls.push_back(Text(2, (kBoxWidth - static_cast<int>(heading.size())) / 2 + 1, heading,
                               MakeAttr(kYellow, kRed)));
  for (size_t i = 0; i < lines.size(); ++i) decl.controls.push_back(Text(4 + static_cast<int>(i), 4, lines[i]));
  int button_row = height - 1;
  decl.controls.push_back(Button(button_row, 10, kContinue));
  decl.controls.push_back(Button(button_row, 28, kHalt));
  decl.controls.push_back(Button(button_row, 42, kSystem));
  Window box(std::move(decl));
  const int continue_button = box.FieldNumber(kContinue);
  const int halt_button = box.FieldNumber(kHalt);
  const int system_button = box.FieldNumber(kSystem);
  box.Open();
  // A field number that matches none of the buttons just goes round to Accept again.
  for (;;) {
    int field = box.Accept();
    if (field == continue_button) break;
    // The stack unwinds to the entry point, which restores the terminal and ends as at a normal end.
    if (field == halt_button) throw ProgramEnd{0};
    if (field == system_button) {
      RunCommandInterpreter();
      // The box was never closed, so it only has to be drawn again after the interpreter has run.
      box.Display();
    }
  }
  box.Close();
}

}  // namespace rt::ui
