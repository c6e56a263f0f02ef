// The window layer in one include: screen, keys, colours, windows, pulldown, stop box, help viewer.
//
// A form procedure reads like this (fields numbered 1, 2, ... in declaration order; prompts are not
// fields; FieldNumber finds a field by its variable or caption instead of counting by hand):
//
//   void UpdateThing() {
//     ui::Window window({
//         .height = 12, .width = 60, .title = "Update Thing", .frame = ui::Frame::kDouble,
//         .shadow = true, .help_id = "Thing", .alerts = {ui::kKeypadPlus},
//         .controls = {
//             ui::Entry(2, 4, "s30", &ActionText).DisplayOnly(),
//             ui::Prompt(4, 4, "&Order:"),
//             ui::Entry(4, 20, "n_4", &KEY.ORDER).Overwrite(),
//             ui::Prompt(5, 4, "&Path:"),
//             ui::Entry(5, 20, "s30", &KEY.PATH).Required().Upper().Left().Alert(ui::kF5),
//             ui::Options(7, 4, 3, 30, "If invalid:", &CON.PASSWORDFAIL,
//                         {{8, 6, "&Skip"}, {9, 6, "&Delete File"}}),
//             ui::Check(10, 4, "Check .TIC Files", &CON.CHECKTIC),
//             ui::Button(11, 20, "   &Ok   ").Key(ui::kEnter),
//             ui::Button(11, 35, "  &Cancel  ").Key(ui::kEsc),
//         }});
//     const int order = window.FieldNumber(&KEY.ORDER), path = window.FieldNumber(&KEY.PATH);
//     const int ok = window.FieldNumber("&Ok"), cancel = window.FieldNumber("&Cancel");
//     window.Open();
//     for (;;) {
//       if (window.Selected() == 0) { /* every field completed: write */ break; }
//       int field = window.Accept();
//       if (ui::LastKey() == ui::kF5 && field == path) { /* lookup */ window.Display(); continue; }
//       if (field == ok) { window.Select(order); window.CompleteAll(); ui::SetLastKey(0); continue; }
//       if (field == cancel) break;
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
