// A small form on the terminal backend, driven by the window layer's terminal smoke test.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>

#include "runtime/fixed_string.h"
#include "runtime/ui/ui.h"

namespace ui = rt::ui;

int main(int argc, char** argv) {
  bool big = argc > 1 && std::strcmp(argv[1], "--50") == 0;
  bool crash = argc > 1 && std::strcmp(argv[1], "--crash") == 0;  // shows the terminal is restored
  rt::FString<20> name;
  rt::Byte checked = 0;
  try {
    ui::StartTerminal();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "uidemo: %s\n", e.what());
    return 2;
  }
  // F1 shows the program's help file, as in kestrova itself.
  ui::SetHelpFile("KESTROVA.HLP");
  ui::ClearScreen();
  if (big) ui::SetTextRows(50);
  ui::WriteAt(1, 1, "Rows: " + std::to_string(ui::TextRows()));
  constexpr const char* kOk = "   &Ok   ";
  constexpr const char* kCancel = "  &Cancel  ";
  ui::Window form({.height = 10, .width = 50, .title = "Demo Form", .frame = ui::Frame::kDouble, .shadow = true,
                   .controls = {
                       ui::Prompt(3, 4, "&Name:"),
                       ui::Entry(3, 12, "s20", &name).Upper(),
                       ui::Check(5, 4, "&Checked", &checked),
                       ui::Button(8, 10, kOk).Key(ui::kEnter),
                       ui::Button(8, 28, kCancel).Key(ui::kEsc),
                   }});
  form.Open();
  if (crash) {
    ui::ReadKey();
    std::raise(SIGSEGV);
  }
  int last = 0;
  for (;;) {
    int field = form.Accept();
    if (field == form.FieldNumber(kOk) || field == form.FieldNumber(kCancel)) {
      last = field;
      break;
    }
    if (field == 0) break;
  }
  form.Close();
  int key = ui::LastKey();
  ui::EndSession();
  std::printf("field=%d key=%d name=%s checked=%d\n", last, key, name.str().c_str(), checked);
  return 0;
}
