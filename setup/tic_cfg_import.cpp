// TIC.CFG import: area lines become TIC-area records, the line after each gives its password.
#include "setup/tic_cfg_import.h"

#include <optional>
#include <string>
#include <vector>

#include "runtime/data_file.h"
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
    const std::vector<TicRecord> areas = ReadAreas();
    WorkTextFile.Close();
    AddAreas(areas);
  }

 private:
  std::vector<TicRecord> ReadAreas() {
    std::vector<TicRecord> areas;
    WorkTextFile.SetToStart();
    TicCfgParser parser;
    while (WorkTextFile.Next(WorkTextLine)) {
      // A password line is part of its area line and does not move the dots.
      if (!parser.AwaitsPassword() || IsTicCfgAreaLine(WorkTextLine.view())) ShowProgress();
      if (std::optional<TicRecord> area = parser.Feed(WorkTextLine.view())) areas.push_back(*area);
    }
    if (std::optional<TicRecord> area = parser.Finish()) areas.push_back(*area);
    return areas;
  }

  void ShowProgress() {
    dots_ = std::string(next_dots_, '.');
    window_.Display();
    ui::Refresh();  // nothing waits for input while the file is read
    next_dots_ = next_dots_ == kDotCount ? 1 : next_dots_ + 1;
  }

  // One transaction: the table gets every area of the file or, after a failure or a kill, none, and
  // other stations wait only while the records are written. A tag the table holds already is
  // skipped; any other failure discards the import and says why, since every later area would fail
  // the same way.
  void AddAreas(const std::vector<TicRecord>& areas) {
    rt::WriteGroup import(TicFile);
    bool written = import.Begin();
    for (size_t n = 0; written && n < areas.size(); ++n) {
      TIC = areas[n];
      written = TicFile.Add() || rt::ErrorCode() == rt::err::kCreatesDuplicateKey;
    }
    if (written && import.Commit()) return;
    const int code = rt::ErrorCode();
    const std::string text = rt::ErrorText();
    TicFile.DiscardWrites();  // before the message waits for a key: other stations may write again
    ShowMessageLines("Error attempting to ADD Record", "The file: Tic could not be updated",
                     "Code:" + std::to_string(code) + ": " + text);
  }

  FString<30> dots_;
  size_t next_dots_ = 1;
  ui::Window window_;
};

}  // namespace

void ImportTicCfg() { Import().Run(); }

}  // namespace kv
