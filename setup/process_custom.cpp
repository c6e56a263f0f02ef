// The custom run's form: page 1 with its own title and action line, OK starting the run, no store.
#include "setup/process_custom.h"

#include "runtime/ui/input.h"
#include "runtime/ui/keys.h"
#include "runtime/ui/window.h"
#include "app/archiver_detect.h"
#include "app/globals.h"
#include "app/messages.h"
#include "setup/setup_general.h"
#include "setup/update_action.h"
#include "setup/update_form.h"

namespace kv {
namespace {

namespace ui = rt::ui;

// The whole sentence is 33 characters. Cut at 30 it would end in "Cha", losing the one word the
// line is there for; "Actual" tells the operator nothing the title does not, so it goes.
constexpr std::string_view kActionLine = "Configuration Won't Change";

// The settings are for this run alone: whatever way the form is left, a later run (Process >
// Normal, or the next custom run) starts from the stored record and the commands built from it.
class StoredConfigurationBack {
 public:
  StoredConfigurationBack() : stored_(CON) {}
  ~StoredConfigurationBack() { CON = stored_; }
  StoredConfigurationBack(const StoredConfigurationBack&) = delete;
  StoredConfigurationBack& operator=(const StoredConfigurationBack&) = delete;

 private:
  ConRecord stored_;
  KeptWorkingCommands commands_;
};

}  // namespace

void ProcessCustom(SetupPageLookup page_procedures, CustomRun run) {
  CheckOpenFile(ConFile);
  ConFile.GetByRecord(1);
  const StoredConfigurationBack stored_back;

  const rt::Byte action = update_action::kChangeRecord;
  rt::FString<30> action_text = CentredActionText(kActionLine);
  SetupPageController pages(4, page_procedures);
  ui::Window window(SetupBasePageDecl("Custom Process Setup", pages, &action_text));
  const int ok = window.FieldNumber(kSetupOk);
  const int cancel = window.FieldNumber(kSetupCancel);

  window.Open();
  for (;;) {
    const int field = window.Accept();
    if (ButtonPressed(window, field, cancel)) break;
    if (ui::LastKey() == ui::kEsc) {
      window.Select(cancel);
      ui::PutKey(ui::kEnter);
    } else if (ButtonPressed(window, field, ok)) {
      // The commands on the archiver page are part of this run's settings, built as at start-up.
      DetectArchiversOnPath();
      run();
      break;
    } else {
      SetupBasePageField(window, pages, field, action, action_text);
    }
  }
  window.Close();
}

}  // namespace kv
