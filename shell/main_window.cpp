// The main window's declaration: coloured bands, "Kestrova 3.0", the block-letter name, "F1 Help".
#include "shell/main_window.h"

#include <iterator>
#include <string>

#include "runtime/ui/controls.h"
#include "runtime/ui/screen.h"
#include "app/program_version.h"

namespace kv {
namespace {

namespace ui = rt::ui;

// The name in block letters drawn with box-drawing characters, 67 columns wide.
constexpr const char* kBlockName[] = {
    "██╗  ██╗███████╗███████╗████████╗██████╗  ██████╗ ██╗   ██╗ █████╗ ",
    "██║ ██╔╝██╔════╝██╔════╝╚══██╔══╝██╔══██╗██╔═══██╗██║   ██║██╔══██╗",
    "█████╔╝ █████╗  ███████╗   ██║   ██████╔╝██║   ██║██║   ██║███████║",
    "██╔═██╗ ██╔══╝  ╚════██║   ██║   ██╔══██╗██║   ██║╚██╗ ██╔╝██╔══██║",
    "██║  ██╗███████╗███████║   ██║   ██║  ██║╚██████╔╝ ╚████╔╝ ██║  ██║",
    "╚═╝  ╚═╝╚══════╝╚══════╝   ╚═╝   ╚═╝  ╚═╝ ╚═════╝   ╚═══╝  ╚═╝  ╚═╝",
};
constexpr int kNameWidth = 67;
constexpr int kNameFirstRow = 10;  // the name sits in the middle of its panel on rows 5 to 21

constexpr ui::Attr kBand = ui::MakeAttr(ui::kWhite, ui::kCyan);
constexpr ui::Attr kBackground = ui::MakeAttr(ui::kLightGray, ui::kBlue);
constexpr ui::Attr kLetters = ui::MakeAttr(ui::kYellow, ui::kBlue);

}  // namespace

ui::WindowDecl MainWindowDecl() {
  ui::WindowDecl decl;
  decl.row = 1;
  decl.col = 1;
  decl.frame = ui::Frame::kNone;
  decl.colours.window = kBackground;
  const std::string band(ui::kColumns, ' ');
  decl.controls.push_back(ui::Text(1, 1, band, kBand));
  decl.controls.push_back(ui::Text(1, 35, std::string("Kestrova ") + kProgramVersion, kBand));
  decl.controls.push_back(ui::GroupBox(5, 4, 17, 74));
  const int name_col = (ui::kColumns - kNameWidth) / 2 + 1;
  for (size_t i = 0; i < std::size(kBlockName); ++i) {
    decl.controls.push_back(ui::Text(kNameFirstRow + static_cast<int>(i), name_col, ui::Utf8ToCp437(kBlockName[i]), kLetters));
  }
  decl.controls.push_back(ui::Text(25, 1, band, kBand));
  decl.controls.push_back(ui::Text(25, 73, "F1 Help", kBand));
  return decl;
}

}  // namespace kv
