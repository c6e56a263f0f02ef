// The processing run's progress rows and key waits, kept apart from the window layer's details.
#include "engine/progress.h"

#include <string>

#include "runtime/ui/input.h"
#include "runtime/ui/session.h"
#include "runtime/ui/window.h"
#include "app/globals.h"

namespace kv {
namespace {

// Without a terminal nobody sees the progress rows or the window: drawing them off-screen for
// every file is wasted work, so nothing is drawn then.

constexpr int kStepRow = 23;
constexpr int kDebugRow = 25;

}  // namespace

void ShowStepLine(std::string_view text) {
  if (rt::ui::Unattended()) return;
  rt::ui::WriteCentred(kStepRow, 5, 72, text);
  rt::ui::Refresh();
}

void BlankStepLine() {
  if (rt::ui::Unattended()) return;
  rt::ui::WriteAt(kStepRow, 4, std::string(72, ' '));
  rt::ui::Refresh();
}

void ShowDebugLine(std::string_view text) {
  if (rt::ui::Unattended()) return;
  rt::ui::WriteCentred(kDebugRow, 1, rt::ui::kColumns, text);
  rt::ui::Refresh();
}

void DebugNote(std::string_view text) {
  if (DebugLevel != 0) ShowDebugLine(text);
}

void DebugWait(std::string_view text) {
  if (DebugLevel == 0) return;
  ShowDebugLine(text);
  WaitForKey();
}

void WaitForKey() { rt::ui::ReadKey(); }

// Asks KeyWaiting first so that it never blocks, then reads the key so that it cannot answer a
// later wait.
bool TakeWaitingKey() {
  if (!rt::ui::KeyWaiting()) return false;
  rt::ui::ReadKey();
  return true;
}

bool RunsUnattended() { return rt::ui::Unattended(); }

DebugLineKept::DebugLineKept() : saved_(rt::ui::TheScreen().Save(kDebugRow, 1, 1, rt::ui::kColumns)) {}

DebugLineKept::~DebugLineKept() {
  if (rt::ui::Unattended()) return;
  rt::ui::TheScreen().Restore(saved_);
  rt::ui::Refresh();
}

void RepaintWindow(rt::ui::Window* window) {
  if (window == nullptr || !window->IsOpen() || rt::ui::Unattended()) return;
  window->Display();
  rt::ui::Refresh();
}

}  // namespace kv
