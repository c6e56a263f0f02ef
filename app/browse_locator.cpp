// The browse locator: the plain one hands the typed key to the locator field; the incremental one
// collects keys on the list itself and then types them into the locator field for the locate.
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "app/browse_engine_context.h"
#include "runtime/dates.h"
#include "runtime/strings.h"
#include "runtime/ui/input.h"
#include "runtime/ui/keys.h"
#include "runtime/ui/session.h"

namespace kv::browse {

namespace ui = rt::ui;

namespace {

// Keys typed within this many hundredths of each other belong to one locate.
constexpr int64_t kTypingPause = 50;
constexpr int64_t kHundredthsPerDay = 24LL * 60 * 60 * 100;
constexpr auto kPoll = std::chrono::milliseconds(10);

enum LocatorCase : uint8_t { kAsTyped = 1, kCapitals = 2, kSmall = 3, kFirstCapital = 4 };

// The whole text in the case mode, so that what is shown is always what the locate will use.
std::string InCase(std::string text, uint8_t mode) {
  switch (mode) {
    case kCapitals: return rt::Upper(text);
    case kSmall: return rt::Lower(text);
    case kFirstCapital:
      text = rt::Lower(text);
      if (!text.empty()) text[0] = rt::UpperChar(text[0]);
      return text;
    default: return text;
  }
}

int64_t HundredthsSince(int64_t start) {
  return (rt::ClockHundredths() - start + kHundredthsPerDay) % kHundredthsPerDay;
}

}  // namespace

Engine::Next Engine::LocatorKey(int key_code) {
  BrowseContext& c = Ctx();
  if (c.LocatorField == 0) return {};
  if (c.LocatorCase == 0) {
    ui::PutKey(key_code);
    Win().Select(c.LocatorField);
    return kBrowsePrepareLocate;
  }
  EditLocator(key_code);
  CollectLocatorKeys();
  if (!c.LocatorText.blank()) {
    ui::PutString(c.LocatorText.view().substr(0, static_cast<size_t>(c.LocatorLength)));
    ui::PutKey(ui::kDown);
  }
  Win().Select(c.LocatorField);
  return kBrowsePrepareLocate;
}

Engine::Next Engine::Locate() {
  BrowseContext& c = Ctx();
  const std::string text = Win().FieldText(c.LocatorField);
  if (rt::Clip(text).empty()) return kBrowseControlAccepted;
  if (c.LocatorCase != 0) {
    c.LocatorText = text;
    c.LocatorLength = static_cast<int>(c.LocatorText.clipped().size());
  }
  Win().Select(c.ListField);
  FromCurrent();
  return kBrowseControlAccepted;
}

void Engine::EditLocator(int key_code) {
  BrowseContext& c = Ctx();
  std::string text(c.LocatorText.view().substr(0, static_cast<size_t>(c.LocatorLength)));
  const auto room = std::min<size_t>(static_cast<size_t>(Win().FieldWidth(c.LocatorField)), c.LocatorText.size());
  if (key_code >= 32 && key_code <= 127) {
    if (text.size() < room) text += static_cast<char>(key_code);
  } else if (key_code == ui::kBackspace) {
    if (!text.empty()) text.pop_back();
  } else {
    return;
  }
  c.LocatorText = InCase(text, c.LocatorCase);
  c.LocatorLength = static_cast<int>(text.size());
}

void Engine::CollectLocatorKeys() {
  ShowLocator();
  int64_t since = rt::ClockHundredths();
  while (HundredthsSince(since) < kTypingPause) {
    if (!ui::KeyWaiting()) {
      std::this_thread::sleep_for(kPoll);
      continue;
    }
    EditLocator(ui::ReadKey());
    ShowLocator();
    since = rt::ClockHundredths();
  }
}

void Engine::ShowLocator() {
  const BrowseContext& c = Ctx();
  if (c.LocatorField == 0 || c.LocatorCase == 0) return;
  const int width = Win().FieldWidth(c.LocatorField);
  std::string shown(c.LocatorText.view().substr(0, static_cast<size_t>(std::clamp(width, 0, 40))));
  ui::WriteAt(Win().FieldRow(c.LocatorField), Win().FieldColumn(c.LocatorField), shown);
  ui::Refresh();
}

void Engine::ClearLocator() {
  BrowseContext& c = Ctx();
  if (c.LocatorCase == 0) return;
  c.LocatorText.Clear();
  c.LocatorLength = 0;
  ShowLocator();
}

}  // namespace kv::browse
