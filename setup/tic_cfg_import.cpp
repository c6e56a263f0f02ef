// TIC.CFG import: area lines become TIC-area records, the line after each gives its password.
#include "setup/tic_cfg_import.h"

#include <optional>
#include <string>

#include "runtime/errors.h"
#include "runtime/text_file.h"
#include "runtime/ui/ui.h"
#include "app/globals.h"
#include "app/messages.h"
#include "setup/tic_cfg_parser.h"

namespace kv {
namespace {

namespace ui = rt::ui;

constexpr size_t kDotCount = 30;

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
    TicCfgParser parser;
    while (WorkTextFile.Next(WorkTextLine)) {
      // A password line is part of its area line and does not move the dots.
      if (!parser.AwaitsPassword() || IsTicCfgAreaLine(WorkTextLine.view())) ShowProgress();
      if (std::optional<TicRecord> area = parser.Feed(WorkTextLine.view()); area && !AddArea(*area)) {
        WorkTextFile.Close();
        return;
      }
    }
    if (std::optional<TicRecord> area = parser.Finish()) AddArea(*area);
    WorkTextFile.Close();
  }

 private:
  void ShowProgress() {
    dots_ = std::string(next_dots_, '.');
    window_.Display();
    ui::Refresh();  // nothing waits for input while the file is read
    next_dots_ = next_dots_ == kDotCount ? 1 : next_dots_ + 1;
  }

  // A tag the table holds already is skipped; any other failure stops the import and says why,
  // since every later area would fail the same way.
  bool AddArea(const TicRecord& area) {
    TIC = area;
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
