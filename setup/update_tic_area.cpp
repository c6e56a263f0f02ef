// The TIC-area update form: its window, default listing, path clean-up, F5 lookups, directory on
// OK and the recall of kept values.
#include "setup/update_tic_area.h"

#include <string>
#include <string_view>

#include "runtime/strings.h"
#include "runtime/ui/input.h"
#include "runtime/ui/keys.h"
#include "runtime/ui/window.h"
#include "app/globals.h"
#include "app/select_directory.h"
#include "app/select_file.h"
#include "setup/form_directory.h"
#include "setup/kept_values.h"
#include "setup/path_lookup.h"
#include "setup/update_form.h"

namespace kv {
namespace {

namespace ui = rt::ui;

constexpr std::string_view kOk = "   &Ok   ";
constexpr std::string_view kCancel = "  &Cancel  ";

const PathLookup kLookups[] = {
    {&TIC.PATH, SelectDirectory}, {&TIC.LISTING, SelectFile}, {&TIC.FORWARDPATH, SelectDirectory}};

ui::WindowDecl UpdateTicAreaWindowDecl(rt::FString<30>* action_text) {
  return {.height = 20,
          .width = 76,
          .title = "Update TIC Information",
          .frame = ui::Frame::kFullBlock,
          .shadow = true,
          .help_id = "TIC",
          .alerts = {ui::kKeypadPlus},
          .controls = {
              ui::Entry(2, 23, "s30", action_text).DisplayOnly(),
              ui::Prompt(4, 4, "Area:"),
              ui::Entry(4, 26, "s12", &TIC.AREA).Upper().Left(),
              ui::Prompt(6, 4, "Path to place files:"),
              ui::Entry(6, 26, "s40", &TIC.PATH).Upper().Left().Alert(ui::kF5),
              ui::Prompt(8, 4, "File Listing:"),
              ui::Entry(8, 26, "s40", &TIC.LISTING).Upper().Left().Alert(ui::kF5),
              ui::GroupBox(10, 3, 6, 70, "Advanced Options (Optional)"),
              ui::Prompt(11, 4, "Password:"),
              ui::Entry(11, 26, "s12", &TIC.PASSWORD).Insert(),
              ui::Check(12, 4, "Forward", &TIC.FORWARD),
              ui::Prompt(13, 4, "Forward to path:"),
              ui::Entry(13, 26, "s40", &TIC.FORWARDPATH).Insert().Alert(ui::kF5),
              ui::Text(16, 4, "Press F5 to look up paths or file listing."),
              ui::Button(18, 22, std::string(kOk)).Key(ui::kEnter),
              ui::Button(18, 42, std::string(kCancel)).Key(ui::kEsc),
          }};
}

// The listing that a Long Line listing format keeps in the area's own directory.
void DefaultListing() {
  if (!TIC.LISTING.blank() || CON.FORMAT.view() != "L") return;
  TIC.LISTING = std::string(TIC.PATH.clipped()) + "\\FILES.BBS";
}

// One trailing "\" goes, so that the path joins with a file name as every other stored path
// does; a drive's root becomes "C:".
void DropTrailingBackslash() {
  const std::string_view path = TIC.PATH.clipped();
  if (!path.empty() && path.back() == '\\') TIC.PATH = path.substr(0, path.size() - 1);
}

}  // namespace

void UpdateTicArea() {
  UpdateForm form({.file = &TicFile,
                   .change_text = ActionTextChange,
                   .position_key = keys::kTicArea,
                   .ok_caption = kOk,
                   .cancel_caption = kCancel,
                   .reported_keys = {{keys::kTicArea, {" Tic:Area "}}},
                   .stays_for_next_insert = true});
  ui::Window window(UpdateTicAreaWindowDecl(&form.action_text));
  const int path_field = window.FieldNumber(&TIC.PATH);
  const int listing_field = window.FieldNumber(&TIC.LISTING);
  KeptValues<TicRecord> kept(TIC);

  UpdateFormHooks hooks;
  hooks.before_accept = [&](int field) {
    if (field != listing_field) return;
    DefaultListing();
    window.Display(listing_field);
  };
  hooks.own_field = [&](int field) {
    const int key = ui::LastKey();
    if (key == ui::kKeypadPlus) {
      kept.Recall(window, field, &TicRecord::AREA, &TicRecord::PATH, &TicRecord::LISTING, &TicRecord::PASSWORD,
                  &TicRecord::FORWARD, &TicRecord::FORWARDPATH);
      window.Display();
      return;
    }
    const bool cleaned = field == path_field;
    if (cleaned) DropTrailingBackslash();
    const bool looked_up = key == ui::kF5 && LookUpPathOf(window, field, kLookups);
    if (cleaned || looked_up) window.Display();
  };
  // Also in delete mode: the operator's OK is what asks for the directory. The forward path is
  // another system's directory and is not made here.
  hooks.prepare_ok = [&] { MakeDirectoryIfWellFormed(TIC.PATH.view()); };
  hooks.after_insert = [&] { kept.Keep(); };
  hooks.delete_fields = {window.FieldNumber(kOk), window.FieldNumber(kCancel)};
  hooks.action_field = window.FieldNumber(&form.action_text);
  form.Run(window, hooks);
}

}  // namespace kv
