// The session: the backend in use, the unattended backend, and presenting the screen.
#include "runtime/ui/session.h"

#include <memory>

#include "runtime/child_program.h"
#include "runtime/ui/detail/layer.h"
#include "runtime/ui/keys.h"
#include "runtime/ui/terminal_handover.h"

namespace rt::ui {
namespace {

// No terminal: nothing is shown, and every wait for input gets Esc at once.
class UnattendedBackend : public Backend {
 public:
  int MaxRows() const override { return 50; }
  void Present(const Screen&) override {}
  InputEvent WaitEvent() override { return {kEsc, 0, 0}; }
  std::optional<InputEvent> PollEvent() override { return std::nullopt; }
  void Beep(int, int) override {}
  void Suspend() override {}
  void Resume() override {}
  bool Attended() const override { return false; }
};

std::unique_ptr<Backend>& Current() {
  static std::unique_ptr<Backend> backend;
  return backend;
}

uint64_t g_presented_version = ~uint64_t{0};

}  // namespace

void StartSession(std::unique_ptr<Backend> backend) {
  EndSession();
  Current() = std::move(backend);
  g_presented_version = ~uint64_t{0};
  // A child run that shows its output gets the terminal; unattended there is no screen to give.
  if (Current() && Current()->Attended()) rt::SetTerminalHandover(HandOverTerminal, TakeBackTerminal);
}

void StartUnattended() {
  StartSession(std::make_unique<UnattendedBackend>());
  rt::SetChildConsole(rt::ChildConsole::kQuiet);
}

void EndSession() {
  rt::SetTerminalHandover(nullptr, nullptr);
  rt::SetChildConsole(rt::ChildConsole::kInherit);
  Current().reset();
}

Backend& CurrentBackend() {
  if (!Current()) StartUnattended();
  return *Current();
}

bool Unattended() { return !CurrentBackend().Attended(); }

void Refresh() {
  Backend& backend = CurrentBackend();
  if (TheScreen().Version() == g_presented_version) return;
  backend.Present(TheScreen());
  g_presented_version = TheScreen().Version();
}

}  // namespace rt::ui
