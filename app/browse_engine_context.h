// The browse engine's module state and the step's routines, shared by the engine's source files.
#pragma once

#include <optional>
#include <string_view>

#include "app/browse_engine.h"
#include "runtime/fixed_string.h"
#include "runtime/queue.h"

namespace kv::browse {

enum Step : uint8_t { kStepStart = 1, kStepFillForward = 2, kStepFillBackward = 3, kStepRefresh = 4, kStepAccept = 5 };

// One active browse. Lines are numbered from 1 in the list queue, heading lines included.
struct BrowseContext {
  rt::ui::Window* window = nullptr;
  uint8_t BrowseState = 0;  // the event the last step returned; the next step continues from it
  uint8_t BrowseStep = kStepStart;
  int ListField = 0;
  int LocatorField = 0;  // 0: none
  uint8_t ReportHighlight = 0;
  uint8_t LocatorCase = 0;  // 0 plain; 1 to 5 incremental
  rt::FString<40> LocatorText;
  int LocatorLength = 0;
  int PageHeight = 0;       // list lines, heading lines included
  int FixedLines = 0;       // heading lines at the top of the queue
  int FillLine = 0;         // the line the running fill adds next
  int SelectedLine = 0;     // the highlighted line
  char FillDirection = ' ';  // F from the first record, L from the last, N from the current; blank after a scroll
  uint8_t RestartPending = 0;
  int PageBase = 0;  // positions of the enclosing browses; this browse's page lines follow them
  rt::FString<256> ReportedPosition;
};

using Position = rt::FString<256>;

struct BrowseState {
  rt::Queue<BrowseContext> contexts;  // the buffer is the innermost browse
  rt::Queue<Position> positions;      // one per page line of every active browse
  Position read_position;             // the record the engine read last
};

BrowseState& State();

// One step's view of the innermost browse. Routines that return an event end the step with it.
struct Engine {
  using Next = std::optional<BrowseEvent>;

  rt::DataFile& file;
  int key;
  BrowseLines& list;

  Next Continue();
  Next RunStep();

  BrowseContext& Ctx() const;
  rt::ui::Window& Win() const;
  size_t PageLines() const;
  std::string_view StoredPosition(int line) const;
  bool ListCurrent() const;
  bool AtStoredPosition() const;

  // The page (browse_page.cpp).
  void TrimPage();
  void FromFirst();
  void FromLast();
  void FromCurrent();
  void ShowPage();
  void RereadLine();
  void ReadEdge(int line, bool backward);
  void Scroll(bool backward, bool by_page);
  void TakeLine();
  Next NoteRead();
  Next FillForward();
  Next FillBackward();

  Next LineGone();
  Next Refresh();
  Next AfterAction();
  Next Resync();
  Next ListKeys();
  Next AcceptStep();

  // The locator (browse_locator.cpp).
  Next LocatorKey(int key_code);
  Next Locate();
  void EditLocator(int key_code);
  void CollectLocatorKeys();
  void ShowLocator();
  void ClearLocator();
};

}  // namespace kv::browse
