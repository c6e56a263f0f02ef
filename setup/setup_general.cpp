// Setup - General: the window of page 1, its keys and lookups, over the update-form protocol.
#include "setup/setup_general.h"

#include <string>
#include <utility>

#include "runtime/ui/input.h"
#include "runtime/ui/keys.h"
#include "runtime/ui/window.h"
#include "app/archiver_detect.h"
#include "app/globals.h"
#include "app/messages.h"
#include "app/select_directory.h"
#include "app/select_file.h"
#include "setup/page_heading.h"
#include "setup/path_lookup.h"
#include "setup/update_form.h"

namespace kv {
namespace {

namespace ui = rt::ui;

// Builds page 1 of the configuration, bound directly to the fields of CON, and runs it as an
// update form on record 1. SetupBasePageDecl makes the window and SetupBasePageField answers its
// page keys, F5 and the Next Page button; both take the page controller and action text from the
// caller, so another form can share them. UpdateSetupGeneral joins them to UpdateForm through
// hooks.
constexpr std::string_view kNextPage = " &Next Page (Page Down) ";

const PathLookup kLookups[] = {
    {&CON.DEFAULTLISTING, SelectFile}, {&CON.PROCESSDIR, SelectDirectory}, {&CON.DEFAULTPATH, SelectDirectory}};

}  // namespace

ui::WindowDecl SetupBasePageDecl(std::string_view title, SetupPageController& pages, rt::FString<30>* action_text) {
  ui::WindowDecl decl{.frame = ui::Frame::kNone, .help_id = "setup",
                      .alerts = {ui::kAlt2, ui::kAlt3, ui::kAlt4, ui::kAlt5}};
  // The heading comes first because its entries are fields 1 to 3; the page's own controls are
  // appended behind it and numbered from there.
  decl.controls = PageHeading(title, &pages.page_number, &pages.page_count, 1, action_text);
  std::vector<ui::Control> own = {
      ui::GroupBox(6, 3, 11, 76, "File and Description Placement"),
      ui::Prompt(8, 6, "Directory to Process:"),
      ui::Entry(8, 36, "s40", &CON.PROCESSDIR).Required().Left().Upper().Alert(ui::kF5),
      ui::Prompt(10, 6, "Default Output File Listing:"),
      ui::Entry(10, 36, "s40", &CON.DEFAULTLISTING).Left().Upper().Alert(ui::kF5),
      ui::Prompt(12, 6, "Default Path to Place Files:"),
      ui::Entry(12, 36, "s40", &CON.DEFAULTPATH).Left().Upper().Insert().Alert(ui::kF5),
      ui::Options(14, 6, 1, 70, "Sort Based On:", &CON.BASEDON,
                  {{14, 22, "All"}, {14, 31, "Descriptions"}, {14, 49, "TIC Areas"}, {14, 64, "None"}}),
      ui::GroupBox(17, 3, 5, 76, "Where to Search for Descriptions"),
      ui::Check(19, 6, "Check .TIC Files", &CON.CHECKTIC),
      ui::Check(19, 42, "Check FILE_ID.DIZ", &CON.CHECKDIZ),
      ui::Check(20, 6, "Check Text Files", &CON.CHECKTEXT),
      ui::Check(20, 42, "Check .DOC Files", &CON.CHECKDOC),
      ui::Button(23, 6, std::string(kNextPage)).Key(ui::kPgDn),
      ui::Button(23, 40, std::string(kSetupOk)).Key(ui::kEnter),
      ui::Button(23, 60, std::string(kSetupCancel)).Key(ui::kEsc),
  };
  decl.controls.insert(decl.controls.end(), own.begin(), own.end());
  return decl;
}

void SetupBasePageField(ui::Window& window, SetupPageController& pages, int field, rt::Byte action,
                        const rt::FString<30>& action_text) {
  const int key = ui::LastKey();
  if (key >= ui::kAlt2 && key <= ui::kAlt5) {
    // Relies on the codes from kAlt2 to kAlt5 being consecutive: kAlt4 gives 2 + 2, page 4.
    pages.ChoosePage(key - ui::kAlt2 + 2);
  } else if (key == ui::kF5 && LookUpPathOf(window, field, kLookups)) {
    window.Display();
  } else if (field == window.FieldNumber(kNextPage)) {
    pages.ShowPages(action, action_text);
    window.Display();
  }
}

void UpdateSetupGeneral(SetupPageLookup page_procedures) {
  CheckOpenFile(ConFile);
  ConFile.GetByRecord(1);
  ui::SetLastKey(ui::kEnter);

  // Built before the window, whose action line is bound to form.action_text.
  UpdateForm form({.file = &ConFile,
                   .change_text = "Setup will be changed",
                   .position_key = -1,
                   .ok_caption = kSetupOk,
                   .cancel_caption = kSetupCancel,
                   .discard_unwritten_edits = true});
  SetupPageController pages(5, page_procedures);
  ui::Window window(SetupBasePageDecl("Setup - General", pages, &form.action_text));

  UpdateFormHooks hooks;
  hooks.own_field = [&](int field) { SetupBasePageField(window, pages, field, form.action, form.action_text); };
  hooks.prepare_ok = [&] {
    // Runs before the record is stored, so pages the operator never opened get their turn first;
    // the display then shows what they changed in the shared fields.
    pages.CompleteUnseenPages(form.action, form.action_text);
    window.Display();
  };
  form.Run(window, hooks);
  // A command stored on the archiver page is used by the next run, not only after a restart.
  if (form.Written()) DetectArchiversOnPath();
}

}  // namespace kv
