// Entry point of kestrova: settings, DOS view, globals, screen, then the program's main code.
#include <cstdio>
#include <iostream>

#include "runtime/dos_view.h"
#include "runtime/listing_cache.h"
#include "runtime/resolved_names.h"
#include "runtime/settings.h"
#include "runtime/ui/session.h"
#include "shell/batch_console.h"
#include "app/globals.h"
#include "shell/main_procedure.h"
#include "app/program_end.h"
#include "shell/screen_start.h"
#include "shell/start_up.h"

int main(int argc, char** argv) {
  rt::Config().Init(argc, argv);
  // Before anything is opened or created: a mistyped argument must not make a first start.
  if (auto answered = rt::AnswerCommandLine(rt::Config(), kv::KestrovaCommandLine(), std::cout, std::cerr)) {
    return *answered;
  }
  rt::Dos().Init(rt::Config());
  rt::host::Listings().UseWatches();  // a long run gains; the short-lived tools go without
  rt::host::KnownNames().UseWatches();
  kv::ClearGlobals();
  if (!kv::StartScreen(rt::Config().Switch("/BATCH"))) {
    std::fputs("kestrova needs a terminal; without one, only an unattended run with /BATCH is possible.\n", stderr);
    return kv::exit_code::kNoTerminal;
  }
  int exit_code = 0;
  try {
    kv::ProgramMain();
  } catch (const kv::ProgramEnd& end) {
    exit_code = end.exit_code;
  }
  rt::ui::EndSession();
  kv::WriteHeldConsoleLines();
  return exit_code;
}
