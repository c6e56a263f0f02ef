// The keyword update form: its window, F5 lookups, directory on OK and the recall of kept values.
#include "setup/update_keyword.h"

#include <string>
#include <string_view>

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

// Lays a window over the global KEY record and runs it through UpdateForm, which does the file
// work; the hooks add F5 lookups, recall of kept values and the making of the directory. Entries
// edit KEY directly, so hooks and lookups see typed values there without copying. The two captions
// both draw the buttons and find them again by FieldNumber, so each must stay a single shared
// constant.
constexpr std::string_view kOk = "   &Ok   ";
constexpr std::string_view kCancel = "  &Cancel  ";

// Pairs each field with the selector F5 opens for it. A further lookup field needs an entry here
// and Alert(ui::kF5) on its control.
const PathLookup kLookups[] = {{&KEY.PATH, SelectDirectory}, {&KEY.LISTING, SelectFile}};

// Keypad "+" is an alert of the whole window, while F5 is one of the path and listing entries
// only. Phrase and path are required, so a blank one stops the completion that OK starts.
ui::WindowDecl UpdateKeywordWindowDecl(rt::FString<30>* action_text) {
  return {.height = 22,
          .width = 76,
          .title = "Update Sorting Information",
          .frame = ui::Frame::kFullBlock,
          .shadow = true,
          .help_id = "Keywords",
          .alerts = {ui::kKeypadPlus},
          .controls = {
              ui::Entry(2, 23, "s30", action_text).DisplayOnly(),
              ui::Prompt(4, 4, "Order:"),
              ui::Entry(4, 28, "n_4", &KEY.ORDER).Overwrite(),
              ui::Prompt(6, 4, "Word or Phrase:"),
              ui::Entry(6, 28, "s20", &KEY.PHRASE).Required().Upper(),
              ui::Prompt(7, 4, "2nd Phrase (optional):"),
              ui::Entry(7, 28, "s20", &KEY.PHRASE2).Upper(),
              ui::Prompt(8, 4, "3rd Phrase (optional):"),
              ui::Entry(8, 28, "s20", &KEY.PHRASE3).Upper(),
              ui::Prompt(10, 4, "Path to place files:"),
              ui::Entry(10, 28, "s40", &KEY.PATH).Required().Left().Upper().Alert(ui::kF5),
              ui::Prompt(11, 4, "File Listing:"),
              ui::Entry(11, 28, "s40", &KEY.LISTING).Left().Upper().Alert(ui::kF5),
              ui::Line(13, 2, 74),
              ui::Text(14, 4, "Use '|' to terminate spaces if necessary."),
              ui::Text(15, 4, "Example: ' WINDOWS |' will search for the word 'WINDOWS' by itself."),
              ui::Text(16, 4, "'NDOW' will search for any word containing 'NDOW', such"),
              ui::Text(17, 4, "as 'ENDOWMENT' or 'WINDOWS'."),
              ui::Text(18, 4, "Press F5 to look up path or file listing."),
              ui::Button(20, 22, std::string(kOk)).Key(ui::kEnter),
              ui::Button(20, 42, std::string(kCancel)).Key(ui::kEsc),
          }};
}

}  // namespace

void UpdateKeyword() {
  // A record that clashes on both keys gets two messages, the phrase key's first, as the report
  // follows this order.
  UpdateForm form({.file = &KeyFile,
                   .change_text = ActionTextChange,
                   .position_key = keys::kKeyPhrase,
                   .ok_caption = kOk,
                   .cancel_caption = kCancel,
                   .reported_keys = {{keys::kKeyPhrase, {" Key:Phrase ", " Key:Phrase2 ", " Key:Phrase3 "}},
                                     {keys::kKeyOrder, {" Key:Order ", " Key:Phrase ", " Key:Phrase2 "}}},
                   .stays_for_next_insert = true});
  // The window keeps a pointer to the form's action line, so the form is declared first and
  // outlives it.
  ui::Window window(UpdateKeywordWindowDecl(&form.action_text));
  KeptValues<KeyRecord> kept(KEY);

  UpdateFormHooks hooks;
  // Also called for the fields walked after OK; the last key is 0 then, so neither branch runs.
  hooks.own_field = [&](int field) {
    const int key = ui::LastKey();
    if (key == ui::kKeypadPlus) {
      kept.Recall(window, field, &KeyRecord::ORDER, &KeyRecord::PHRASE, &KeyRecord::PHRASE2, &KeyRecord::PHRASE3,
                  &KeyRecord::PATH, &KeyRecord::LISTING);
      window.Display();
    } else if (key == ui::kF5 && LookUpPathOf(window, field, kLookups)) {
      window.Display();
    }
  };
  // Also in delete mode and before a blank required field stops the walk: the operator's OK is
  // what asks for the directory.
  hooks.prepare_ok = [&] { MakeDirectoryIfWellFormed(KEY.PATH.view()); };
  // Reached only after a stored insert: a change, a delete or a rejected add leaves the kept
  // values as they were.
  hooks.after_insert = [&] { kept.Keep(); };
  // Both buttons must be listed, because a delete disables all fields before enabling these;
  // without them the operator could neither confirm nor leave by a button. Looking the numbers up
  // keeps them right when controls are added or moved.
  hooks.delete_fields = {window.FieldNumber(kOk), window.FieldNumber(kCancel)};
  hooks.action_field = window.FieldNumber(&form.action_text);
  form.Run(window, hooks);
}

}  // namespace kv
