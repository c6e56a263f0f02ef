// TIC.CFG import: area lines become TIC-area records, the line after each gives its password.
#include "setup/tic_cfg_import.h"

#include <string>
#include <utility>

#include "runtime/errors.h"
#include "runtime/strings.h"
#include "runtime/text_file.h"
#include "runtime/ui/ui.h"
#include "app/globals.h"
#include "app/messages.h"

namespace kv {
namespace {

namespace ui = rt::ui;

constexpr size_t kDotCount = 30;

bool IsAreaLine(std::string_view line) { return rt::Upper(rt::Sub(line, 1, 5)) == "AREA "; }

// The text up to the first blank, and what follows it without leading blanks.
std::pair<std::string_view, std::string_view> FirstWord(std::string_view text) {
  const size_t blank = text.find(' ');
  if (blank == std::string_view::npos) return {text, {}};
  std::string_view rest = text.substr(blank);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  return {text.substr(0, blank), rest};
}

std::string UpperTrimmed(std::string_view text) { return rt::Upper(rt::Clip(rt::LeftJustify(text))); }

// An area line's directory and tag; false for a line with a directory alone.
bool ReadAreaLine(std::string_view line, TicRecord& area) {
  const std::string remainder = UpperTrimmed(rt::Sub(line, 6, 132));
  const auto [directory, tag] = FirstWord(remainder);
  if (tag.empty()) return false;
  area = TicRecord{};
  area.PATH = directory;
  area.LISTING = std::string(area.PATH.clipped()) + "\\FILES.BBS";
  area.AREA = tag;
  return true;
}

// The password line's second word; blank when the line has one word.
void ReadPasswordLine(std::string_view line, TicRecord& area) {
  const std::string text = UpperTrimmed(rt::Sub(line, 1, 132));
  const auto [first, rest] = FirstWord(text);
  area.PASSWORD = FirstWord(rest).first;
}

class Import {
 public:
  Import()
      : window_({.height = 6,
                 .width = 45,
                 .frame = ui::Frame::kBlock,
                 .shadow = true,
                 .controls = {
                     ui::Text(3, 17, "Reading File"),
                     ui::Entry(4, 8, "s30", &dots_).DisplayOnly(),
                 }}) {}

  void Run() {
    window_.Open();
    WorkTextFile.Close();
    // Read only: a TIC processor's own file is often read-only, and the import never changes it.
    if (!WorkTextFile.Open(WorkTextFileName.clipped(), rt::open_mode::kReadOnlyDenyWrite)) {
      ShowMessageLines("", "Unable to open " + WorkTextFileName.str(), "");
      return;
    }
    WorkTextFile.SetToStart();
    bool have_line = ReadLine();
    while (have_line) {
      ShowProgress();
      if (!IsAreaLine(WorkTextLine.view()) || !ReadAreaLine(WorkTextLine.view(), TIC)) {
        have_line = ReadLine();
        continue;
      }
      have_line = ReadLine();
      // Two area lines in a row are two areas: taking the second as the first's password would
      // lose it and give the first a password nobody sends.
      const bool password_line = have_line && !IsAreaLine(WorkTextLine.view());
      if (password_line) ReadPasswordLine(WorkTextLine.view(), TIC);
      if (!AddArea()) break;
      if (password_line) have_line = ReadLine();
    }
    WorkTextFile.Close();
  }

 private:
  bool ReadLine() { return WorkTextFile.Next(WorkTextLine); }

  void ShowProgress() {
    dots_ = std::string(next_dots_, '.');
    window_.Display();
    ui::Refresh();  // nothing waits for input while the file is read
    next_dots_ = next_dots_ == kDotCount ? 1 : next_dots_ + 1;
  }

  // A tag the table holds already is skipped; any other failure stops the import and says why,
  // since every later area would fail the same way.
  bool AddArea() {
    if (TicFile.Add() || rt::ErrorCode() == rt::err::kCreatesDuplicateKey) return true;
    const int code = rt::ErrorCode();
    const std::string text = rt::ErrorText();
    ShowMessageLines("Error attempting to ADD Record", "The file: Tic could not be updated",
                     "Code:" + std::to_string(code) + ": " + text);
    return false;
  }

  FString<30> dots_;
  size_t next_dots_ = 1;
  ui::Window window_;
};

}  // namespace

void ImportTicCfg() { Import().Run(); }

}  // namespace kv
