// About: the operator's manual KESTROVA.DOC in a list that fills the screen, printable to a DOS device.
#include "shell/document_viewer.h"

#include <cstdint>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/globals.h"
#include "app/messages.h"
#include "runtime/dos_devices.h"
#include "runtime/dos_view.h"
#include "runtime/host_files.h"
#include "runtime/queue.h"
#include "runtime/strings.h"
#include "runtime/text_file.h"
#include "runtime/ui/ui.h"

namespace kv {
namespace {

namespace ui = rt::ui;

using DocumentLine = FString<255>;
using DeviceName = FString<4>;
using StatusText = FString<80>;

// Loading a larger file takes long enough to warn the operator first.
constexpr uint64_t kLargeFileBytes = 153600;
// A longer line means the file is no text meant for reading.
constexpr size_t kLongestLine = 250;
constexpr uint64_t kProgressEveryBytes = 100;
constexpr int kProgressLength = 50;
constexpr char kProgressDot = 7;  // a small dot in the PC character set
constexpr size_t kPrintWidth = 80;
constexpr int kShortScreen = 25;
constexpr int kTallScreen = 50;

const std::string kViewingStatus = "Viewing: " + std::string(DocumentationFileName);
const std::string kPrintingStatus = "Printing: " + std::string(DocumentationFileName);
constexpr std::string_view kModeCaption = " 25/50 &Mode |";
constexpr std::string_view kPrintCaption = " &Print ";
constexpr std::string_view kExitCaption = " E&xit |";

// The viewer for a screen of rows lines: the list takes what the screen has, the rows below it keep
// their distance from the bottom.
ui::WindowDecl ViewerWindow(int rows, rt::Queue<DocumentLine>& lines, DeviceName& device, StatusText& status) {
  const int extra = rows - kShortScreen;
  const int options_row = 23 + extra;
  std::vector<ui::OptionDecl> devices;
  int column = 12;
  for (const char* name : {"LPT1", "LPT2", "LPT3", "LPT4", "COM1", "COM2"}) {
    devices.push_back({.row = options_row, .col = column, .text = name});
    column += 10;
  }
  return {.row = 1, .col = 1, .height = rows, .width = ui::kColumns, .frame = ui::Frame::kNone,
          .controls = {
              ui::GroupBox(1, 1, 4, ui::kColumns),
              ui::Text(2, 37, "Kestrova"),
              ui::List(5, 1, 18 + extra, ui::kColumns, lines).ScrollBars(),
              ui::Options(options_row, 1, 1, ui::kColumns, "Print to:", &device, std::move(devices)),
              ui::Entry(24 + extra, 1, "s80", &status).DisplayOnly(),
              ui::Button(25 + extra, 2, std::string(kModeCaption)),
              ui::Button(25 + extra, 37, std::string(kPrintCaption)),
              ui::Button(25 + extra, 70, std::string(kExitCaption)).Key(ui::kEsc),
          }};
}

// The document in the current directory, else the one installed beside the program, which is found
// by its host path whatever the drive map holds. Read only: an installed manual is often read-only,
// and the viewer never writes it.
bool OpenDocumentFile() {
  const std::string name(DocumentationFileName);
  constexpr int kMode = rt::open_mode::kReadOnlyDenyNone;
  if (!rt::Dos().Exists(name)) {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string dir = program.parent_path().string();
    const std::optional<std::string> beside = error ? std::nullopt : rt::host::MatchEntry(dir, name);
    if (beside && DocumentationFile.OpenHost(rt::host::Join(dir, *beside), name, kMode)) return true;
  }
  return DocumentationFile.Open(name, kMode);
}

class Viewer {
 public:
  Viewer() : backdrop_({.row = 1, .col = 1, .height = kShortScreen, .width = ui::kColumns, .frame = ui::Frame::kNone}) {}

  // The one way out, from any point: the screen size found on entry comes back before the windows
  // close, so that they put back what they covered on the screen they were opened on.
  ~Viewer() {
    lines_.Free();
    DocumentationFile.Close();
    if (entry_rows_ != 0 && ui::TextRows() != entry_rows_) ui::SetTextRows(entry_rows_);
    if (report_.IsOpen()) report_.Close();
    window_.reset();
    backdrop_.Close();
  }

  void Run() {
    if (!OpenDocument()) return;
    backdrop_.Open();
    // The graphic look has no text modes to switch or restore.
    if (!ui::GraphicLook()) entry_rows_ = ui::TextRows();
    OpenWindow();
    DocumentationFile.SetToStart();
    if (!Load()) return;
    status_ = kViewingStatus;
    window_->Display();
    while (Handle(window_->Accept())) {
    }
  }

 private:
  bool OpenDocument() {
    if (!OpenDocumentFile()) {
      ShowFileError("Cannot Locate Selected File");
      return false;
    }
    if (DocumentationFile.Size() > kLargeFileBytes)
      ShowMessageLines("This is a large file and may take a while", "to load.  You may press the Esc key",
                       "while the file is loading to exit.");
    DocumentationFile.SetOptions("QUICKSCAN=ON");
    return true;
  }

  void OpenWindow() {
    window_.emplace(ViewerWindow(ui::TextRows(), lines_, device_, status_));
    list_ = window_->Decl().ListField();
    print_to_ = window_->FieldNumber(&device_);
    status_field_ = window_->FieldNumber(&status_);
    mode_ = window_->FieldNumber(kModeCaption);
    print_ = window_->FieldNumber(kPrintCaption);
    exit_ = window_->FieldNumber(kExitCaption);
    window_->Open();
    if (entry_rows_ == 0) window_->Disable(mode_);
    window_->Disable(print_to_);
    device_ = "";
  }

  // False when the document is no text to view; Esc or memory running out keep what is loaded.
  bool Load() {
    int progress = 0;
    bool first_page_shown = false;
    while (DocumentationFile.Next(DocumentationFileLine)) {
      if (DocumentationFileLine.clipped().size() > kLongestLine) {
        ShowMessageLines("The line length is greater than 250.", "The selected file is not an ASCII file.",
                         "No view on this file is available.");
        return false;
      }
      if (DocumentationFile.LastLinePosition() % kProgressEveryBytes == 0) ShowProgress(progress);
      try {
        lines_.buffer = DocumentationFileLine;
        lines_.Add();
      } catch (const std::bad_alloc& failure) {
        ShowMessageLines("Error: " + std::string(failure.what()), "This file is too large to be read into memory.",
                         "The entire file will not be displayed.");
        break;
      }
      // The first page shows while the rest loads.
      if (!first_page_shown && static_cast<int>(lines_.Count()) >= window_->FieldHeight(list_)) {
        window_->Display(list_);
        first_page_shown = true;
      }
      if (window_->TakeWaitingMoves()) break;
    }
    return true;
  }

  void ShowProgress(int& progress) {
    if (++progress == kProgressLength) {
      progress = 1;
      status_ = " Reading File:";
    } else {
      status_ = " Reading File: " + std::string(static_cast<size_t>(progress), kProgressDot);
    }
    window_->Display(status_field_);
    ui::Refresh();
  }

  // False when the viewer is to end.
  bool Handle(int field) {
    if (field == mode_) SwitchMode();
    if (field == print_) return Print();
    return field != exit_;
  }

  void SwitchMode() {
    const int wanted = ui::TextRows() == kShortScreen ? kTallScreen : kShortScreen;
    window_.reset();
    const bool switched = ui::SetTextRows(wanted);
    OpenWindow();
    status_ = switched ? kViewingStatus : "This terminal has too few rows for 50 lines: 25 lines kept.";
    window_->Select(mode_);
    window_->Display();
  }

  // False when the viewer is to end (Exit chosen instead of a device).
  bool Print() {
    if (device_.blank()) return ChooseDevice();
    const std::string device(device_.clipped());
    device_ = "";
    if (!rt::DeviceReady(device) || !report_.Open(device, EscTaken)) {
      ShowNotReady(device);
      return true;
    }
    status_ = kPrintingStatus;
    window_->Display();
    ui::Refresh();
    for (size_t n = 1; n <= lines_.Count(); ++n) {
      if (!report_.Line(rt::Clip(lines_.At(n).view().substr(0, kPrintWidth)))) break;
      if (window_->TakeWaitingMoves()) break;
    }
    if (!report_.Close()) ShowNotReady(device);
    status_ = kViewingStatus;
    window_->Display();
    return true;
  }

  // The choice ends by Enter or Tab on a device (printing then starts on it, as if Print was
  // pressed again) or by Esc (nothing is printed and the cursor goes to Exit); any other field
  // ended on does what it does. False when the viewer is to end.
  bool ChooseDevice() {
    window_->Enable(print_to_);
    window_->Select(print_to_);
    const int ended = window_->Accept();
    window_->Disable(print_to_);
    if (ui::LastKey() != ui::kEsc && ended == print_to_) {
      window_->Select(print_);
      if (!device_.blank()) ui::PutKey(ui::kEnter);
      return true;
    }
    device_ = "";
    window_->Display(print_to_);
    if (ui::LastKey() == ui::kEsc) {
      window_->Select(exit_);
      return true;
    }
    return Handle(ended);
  }

  // A print that waits on its device ends at the operator's Esc.
  static bool EscTaken() {
    if (ui::WaitingKey() != ui::kEsc) return false;
    ui::ReadKey();
    return true;
  }

  void ShowNotReady(const std::string& device) {
    ShowMessageLines(device + " is not ready.", "Be sure the Printer is online and attached to",
                     "the specified device and try again.");
  }

  rt::Queue<DocumentLine> lines_;
  DeviceName device_;
  StatusText status_;
  int entry_rows_ = 0;  // the text mode's rows on entry; 0 in the graphic look
  ui::Window backdrop_;
  std::optional<ui::Window> window_;
  rt::DeviceReport report_;
  int list_ = 0, print_to_ = 0, status_field_ = 0, mode_ = 0, print_ = 0, exit_ = 0;
};

}  // namespace

void ViewDocumentation() { Viewer().Run(); }

}  // namespace kv
