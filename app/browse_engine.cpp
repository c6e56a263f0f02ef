// The browse engine's begin, step and end: the continuation of each event, the accept and its list
// keys, and showing the file as it now is after the procedure's action or another station's change.
#include "app/browse_engine.h"

#include <optional>

#include "app/browse_engine_context.h"
#include "runtime/ui/input.h"
#include "runtime/ui/keys.h"

namespace kv {

namespace ui = rt::ui;

namespace browse {

// Drives each browse as a resumable state machine whose state sits in one static shared with the
// page and locator routines. A step first lets Continue answer the event the previous step
// returned, then repeats RunStep until a routine yields an event; an empty result means go on.
// Between steps the procedure acts on the file, window or list buffer, and the next step judges
// the outcome from the file's position and the selected field. Browses nest, so begin and end must
// pair up in stack order.
BrowseState& State() {
  static BrowseState state;
  return state;
}

}  // namespace browse

namespace {

using browse::BrowseContext;
using browse::Engine;
using Next = Engine::Next;

constexpr int kResyncHz = 150;
constexpr int kResyncMs = 160;

}  // namespace

namespace browse {

BrowseContext& Engine::Ctx() const { return State().contexts.buffer; }

// Counts correctly only after the start step has set FixedLines; the unsigned difference would
// wrap if heading lines left the queue.
size_t Engine::PageLines() const { return list.Count() - static_cast<size_t>(Ctx().FixedLines); }

std::string_view Engine::StoredPosition(int line) const {
  const BrowseContext& c = Ctx();
  return State().positions.At(static_cast<size_t>(c.PageBase + line - c.FixedLines)).view();
}

bool Engine::ListCurrent() const { return Win().Selected() == Ctx().ListField; }

ui::Window& Engine::Win() const { return *Ctx().window; }

// Compares with the record read last, not with a page line. It fails after a reset and read when
// that record is gone and the read landed on another.
bool Engine::AtStoredPosition() const { return rt::SameText(file.Position(key), State().read_position.view()); }

// Removes the highlighted line with its position, then fills the one free line at the bottom from
// beyond the last line left.
Next Engine::LineGone() {
  BrowseContext& c = Ctx();
  auto& positions = State().positions;
  list.Get(static_cast<size_t>(c.SelectedLine));
  list.Delete();
  positions.Get(static_cast<size_t>(c.PageBase + c.SelectedLine - c.FixedLines));
  positions.Delete();
  if (PageLines() == 0) {
    FromLast();
    return kBrowsePositionLast;
  }
  c.FillLine = static_cast<int>(list.Count()) + 1;
  // A leftover 'N' would make FillForward top up from before the page when the key order ends.
  c.FillDirection = ' ';
  ReadEdge(static_cast<int>(list.Count()), false);
  c.BrowseStep = kStepFillForward;
  return {};
}

// The caller must first make the highlighted line the queue's current entry, because TakeLine
// later puts the new text over that entry.
Next Engine::Refresh() {
  Ctx().BrowseStep = kStepRefresh;
  return kBrowseRecordRead;
}

// Shows the file as the procedure left it after acting on an accept.
Next Engine::AfterAction() {
  BrowseContext& c = Ctx();
  // The start step reports an accept that never took place, so there is no outcome to judge yet.
  if (c.BrowseStep == kStepStart) {
    c.BrowseStep = kStepAccept;
    return kBrowseIdle;
  }
  const int ended = Win().Completed();
  if (ended != c.LocatorField) ClearLocator();
  // Leaving an earlier field for the list is reported once more before the page restarts;
  // RestartPending lets the second pass through to FromFirst.
  if (ended >= 1 && ended < c.ListField && ListCurrent() && c.RestartPending == 0) {
    c.RestartPending = 1;
    return kBrowseControlAccepted;
  }
  if (!ListCurrent()) {
    if (ended != Win().Selected()) c.BrowseStep = kStepAccept;
    return {};
  }
  if (c.RestartPending != 0) {
    FromFirst();
    return kBrowsePositionFirst;
  }
  // Locate has already set up the fill from the typed key; going on would replace it.
  if (c.LocatorField != 0 && ended == c.LocatorField) return {};
  if (PageLines() == 0) {
    if (file.Position(key).empty()) {
      FromLast();
      return kBrowsePositionLast;
    }
    FromCurrent();
    return {};
  }
  const std::string position = file.Position(key);
  if (!position.empty()) {
    if (rt::SameText(position, StoredPosition(c.SelectedLine))) {
      list.Get(static_cast<size_t>(c.SelectedLine));
      State().read_position = position;
      return Refresh();
    }
    FromCurrent();  // added, or changed so that its key moved
    return {};
  }
  // Without a current record, reading the highlighted line again tells whether it was deleted or
  // merely left.
  RereadLine();
  if (AtStoredPosition()) return Refresh();
  return LineGone();
}

// After re-reading the highlighted line when the operator leaves the list.
Next Engine::Resync() {
  if (AtStoredPosition()) return {};
  ui::Beep(kResyncHz, kResyncMs);
  // The record at or after the first page line becomes the new start, so the page stays near where
  // it was.
  ReadEdge(Ctx().FixedLines + 1, false);
  FromCurrent();
  ui::SetLastKey(0);
  return kBrowseIdle;
}

Next Engine::ListKeys() {
  BrowseContext& c = Ctx();
  c.SelectedLine = Win().Choice(c.ListField);
  if (!ListCurrent()) {
    if (c.LocatorField != 0 && Win().Selected() == c.LocatorField) return kBrowseControlAccepted;
    if (PageLines() == 0) return kBrowseControlAccepted;
    RereadLine();
    if (Next resynced = Resync()) return resynced;
    return kBrowseControlAccepted;
  }
  const int first = c.FixedLines + 1;
  const int key_code = ui::LastKey();
  // Without a locator field LocatorKey returns nothing, so the key is dropped and the accept runs
  // again.
  if ((key_code >= 32 && key_code <= 127) || key_code == ui::kBackspace) return LocatorKey(key_code);
  switch (key_code) {
    case ui::kCtrlPgUp:
      ClearLocator();
      FromFirst();
      return kBrowsePositionFirst;
    case ui::kCtrlPgDn:
      ClearLocator();
      FromLast();
      return kBrowsePositionLast;
    case ui::kUp:
    case ui::kPgUp:
      ClearLocator();
      // The list ends on these keys only with its highlight on its edge line already.
      if (c.SelectedLine == first && PageLines() > 0) Scroll(true, key_code == ui::kPgUp);
      else if (key_code == ui::kPgUp) Win().Highlight(c.ListField, c.SelectedLine = first);
      return {};
    case ui::kDown:
    case ui::kPgDn:
      ClearLocator();
      if (c.SelectedLine == c.PageHeight) Scroll(false, key_code == ui::kPgDn);
      else if (key_code == ui::kPgDn && PageLines() > 0)
        Win().Highlight(c.ListField, c.SelectedLine = static_cast<int>(list.Count()));
      return {};
    case ui::kHome:
    case ui::kEnd:
    case ui::kLeft:
    case ui::kRight:
    case ui::kMouseClick:
      ClearLocator();
      return {};
    default:
      // The procedure acts on the record buffer, so it must hold the highlighted record before the
      // key is reported.
      if (PageLines() > 0) RereadLine();
      return kBrowseControlAccepted;
  }
}

Next Engine::AcceptStep() {
  BrowseContext& c = Ctx();
  if (ListCurrent()) {
    // An empty page is tried from each side before it is reported: 'N' leads to 'L', 'L' to 'F',
    // and only an empty 'F' fill gives kBrowseListEmpty.
    if (PageLines() == 0) {
      if (c.FillDirection == 'F') {
        file.GetByRecord(0);
        return kBrowseListEmpty;
      }
      if (c.FillDirection == 'N') {
        FromLast();
        return kBrowsePositionLast;
      }
      FromFirst();
      return kBrowsePositionFirst;
    }
    const int highlighted = Win().Choice(c.ListField);
    // Reported before the accept; Continue then stores the position, so the same highlight is not
    // reported twice.
    if (c.ReportHighlight != 0 && !rt::SameText(StoredPosition(highlighted), c.ReportedPosition.view())) {
      State().read_position = StoredPosition(highlighted);
      file.Reset(key, State().read_position.view());
      file.Next();
      if (AtStoredPosition()) return kBrowseHighlightMoved;
      FromCurrent();
      return kBrowseControlAccepted;
    }
    if (c.LocatorField != 0) {
      Win().Blank(c.LocatorField);
      if (c.LocatorCase != 0) ShowLocator();
    }
  }
  const int field = Win().Accept();
  if (c.LocatorField != 0 && field == c.LocatorField) return Locate();
  if (field == c.ListField) return ListKeys();
  // Fields before the list are left out, since moving from them to the list rebuilds the page
  // anyway.
  const bool reread = field > c.ListField || field < 0 || (field == 0 && ListCurrent());
  if (reread && PageLines() > 0) RereadLine();
  return kBrowseControlAccepted;
}

Next Engine::Continue() {
  BrowseContext& c = Ctx();
  switch (c.BrowseState) {
    case kBrowseFormatLine:
      TakeLine();
      return {};
    case kBrowseControlAccepted:
      return AfterAction();
    case kBrowseListEmpty:
      if (ListCurrent()) {
        FromFirst();
        return kBrowsePositionFirst;
      }
      c.BrowseStep = kStepAccept;
      return {};
    case kBrowseRecordRead: {
      const std::string position = file.Position(key);
      // A procedure that leaves the file without a position during a fill skips the record:
      // FillLine stays and the next one is read.
      if (position.empty()) return c.BrowseStep == kStepRefresh ? LineGone() : Next{};
      if (AtStoredPosition()) return kBrowseFormatLine;
      ShowPage();  // the procedure moved the file: the fill ends there
      return {};
    }
    case kBrowseHighlightMoved:
      c.ReportedPosition = file.Position(key);
      return {};
    case kBrowsePrepareLocate:
      Win().Select(c.LocatorField);
      c.BrowseStep = kStepAccept;
      return {};
    default:
      return {};
  }
}

Next Engine::RunStep() {
  BrowseContext& c = Ctx();
  switch (c.BrowseStep) {
    case kStepStart:
      // Whatever the queue holds at the first step counts as heading, so the procedure must add no
      // record lines before it.
      c.FixedLines = static_cast<int>(list.Count());
      if (c.ListField == 1) {
        c.BrowseStep = kStepAccept;
        return {};
      }
      return kBrowseControlAccepted;
    case kStepFillForward:
      return FillForward();
    case kStepFillBackward:
      return FillBackward();
    default:
      return AcceptStep();
  }
}

}  // namespace browse

const ui::ListEnds& BrowseListEnds() {
  static const ui::ListEnds ends{
      .printable = true,
      .keys = {ui::kBackspace, ui::kEnter, ui::kIns, ui::kDel, ui::kCtrlEnter, ui::kCtrlPgUp, ui::kCtrlPgDn,
               ui::kMouseDoubleClick}};
  return ends;
}

void InitBrowseEngineData() {
  browse::BrowseState& state = browse::State();
  state.contexts.Free();
  state.contexts.buffer = BrowseContext{};
  state.positions.Free();
  state.positions.buffer.Clear();
  state.read_position.Clear();
}

void BrowseEngineBegin(ui::Window& window, int list_field, int locator_field, uint8_t report_highlight,
                       uint8_t locator_case) {
  browse::BrowseState& state = browse::State();
  // The enclosing browse's progress lives in the buffer, which is overwritten next.
  if (state.contexts.Count() > 0) state.contexts.Put();
  BrowseContext& c = state.contexts.buffer;
  c = BrowseContext{};
  c.window = &window;
  c.BrowseState = kBrowseIdle;
  c.BrowseStep = browse::kStepStart;
  c.ListField = list_field;
  c.LocatorField = locator_field;
  c.ReportHighlight = report_highlight;
  if (locator_field != 0) c.LocatorCase = locator_case;
  c.PageHeight = window.ListPageRows(list_field);
  c.SelectedLine = 1;
  // If the enclosing browses hold 8 positions, this one's first page line takes entry 9.
  c.PageBase = static_cast<int>(state.positions.Count());
  state.contexts.Add();
}

// The event is stored because the next call starts from it; file, key and list are not kept
// between calls.
BrowseEvent BrowseEngineStep(rt::DataFile& file, int key, BrowseLines& list) {
  Engine engine{file, key, list};
  Next event = engine.Continue();
  while (!event) event = engine.RunStep();
  browse::State().contexts.buffer.BrowseState = *event;
  return *event;
}

void BrowseEngineEnd() {
  browse::BrowseState& state = browse::State();
  if (state.contexts.Count() == 0) return;
  // Positions go first, while the buffer still holds this browse's PageBase.
  while (state.positions.Count() > static_cast<size_t>(state.contexts.buffer.PageBase)) {
    state.positions.Get(state.positions.Count());
    state.positions.Delete();
  }
  state.contexts.Get(state.contexts.Count());
  state.contexts.Delete();
  if (state.contexts.Count() > 0) state.contexts.Get(state.contexts.Count());
}

// Nested browses share this value, and the view changes with the next read, so copy it to keep it.
std::string_view BrowseReadPosition() { return browse::State().read_position.view(); }

}  // namespace kv
