// The window layer in one include: screen, keys, colours, windows, pulldown, stop box, help viewer.
//
// A form procedure reads like this (fields numbered in declaration order; prompts are not fields):
//
//   void UpdateThing() {
//     ui::Window window({
//         .height = 12, .width = 60, .title = "Update Thing", .frame = ui::Frame::kDouble,
//         .shadow = true, .help_id = "Thing", .alerts = {ui::kKeypadPlus},
//         .controls = {
//             ui::Entry(2, 4, "s30", &ActionText).DisplayOnly(),          // 1
//             ui::Prompt(4, 4, "&Order:"),
//             ui::Entry(4, 20, "n_4", &KEY.ORDER).Overwrite(),             // 2
//             ui::Prompt(5, 4, "&Path:"),
//             ui::Entry(5, 20, "s30", &KEY.PATH).Required().Upper().Left().Alert(ui::kF5),  // 3
//             ui::Options(7, 4, 3, 30, "If invalid:", &CON.PASSWORDFAIL,   // 4
//                         {{8, 6, "&Skip"}, {9, 6, "&Delete File"}}),
//             ui::Check(10, 4, "Check .TIC Files", &CON.CHECKTIC),       // 5
//             ui::Button(11, 20, "   &Ok   ").Key(ui::kEnter),           // 6
//             ui::Button(11, 35, "  &Cancel  ").Key(ui::kEsc),           // 7
//         }});
//     window.Open();
//     for (;;) {
//       if (window.Selected() == 0) { /* every field completed: write */ break; }
//       int field = window.Accept();
//       if (ui::LastKey() == ui::kF5 && field == 3) { /* lookup */ window.Display(); continue; }
//       if (field == 6) { window.Select(1); window.CompleteAll(); ui::SetLastKey(0); continue; }
//       if (field == 7) break;
//     }
//     window.Close();  // also done by the destructor on every way out
//   }
#pragma once

#include "runtime/ui/colours.h"
#include "runtime/ui/command_interpreter.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/help.h"
#include "runtime/ui/input.h"
#include "runtime/ui/keys.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/screen.h"
#include "runtime/ui/session.h"
#include "runtime/ui/stop_box.h"
#include "runtime/ui/window.h"
