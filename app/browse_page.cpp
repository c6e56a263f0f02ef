// The browse page: the start points, the forward and backward fills, the scrolls, and each line
// joining the page with its stored position.
#include "app/browse_engine_context.h"

namespace kv::browse {

using Next = Engine::Next;

// Deletes the page lines and this browse's positions, from the last.
void Engine::TrimPage() {
  BrowseContext& c = Ctx();
  auto& positions = State().positions;
  while (list.Count() > static_cast<size_t>(c.FixedLines)) {
    list.Get(list.Count());
    list.Delete();
  }
  while (positions.Count() > static_cast<size_t>(c.PageBase)) {
    positions.Get(positions.Count());
    positions.Delete();
  }
}

void Engine::FromFirst() {
  BrowseContext& c = Ctx();
  c.RestartPending = 0;
  c.FillDirection = 'F';
  TrimPage();
  c.SelectedLine = c.FillLine = c.FixedLines + 1;
  c.BrowseStep = kStepFillForward;
  file.SetToStart(key);
}

void Engine::FromLast() {
  BrowseContext& c = Ctx();
  c.FillDirection = 'L';
  TrimPage();
  c.SelectedLine = c.FillLine = c.PageHeight;
  c.BrowseStep = kStepFillBackward;
  file.SetToStart(key);
}

void Engine::FromCurrent() {
  BrowseContext& c = Ctx();
  c.FillDirection = 'N';
  TrimPage();
  file.SetToKeyValue(key);
  c.SelectedLine = c.FillLine = c.FixedLines + 1;
  c.BrowseStep = kStepFillForward;
}

void Engine::ShowPage() {
  BrowseContext& c = Ctx();
  const int last = static_cast<int>(list.Count());
  if (c.SelectedLine > last && last > c.FixedLines) c.SelectedLine = last;
  Win().Display(c.ListField);
  Win().Highlight(c.ListField, c.SelectedLine);
  c.ReportedPosition.Clear();
  c.BrowseStep = kStepAccept;
}

void Engine::RereadLine() {
  const BrowseContext& c = Ctx();
  list.Get(static_cast<size_t>(c.SelectedLine));
  State().read_position = StoredPosition(c.SelectedLine);
  file.Reset(key, State().read_position.view());
  file.Next();
}

// Reads the record of a page line once, so that the next read goes on beyond it.
void Engine::ReadEdge(int line, bool backward) {
  file.Reset(key, StoredPosition(line));
  if (backward) file.Previous();
  else file.Next();
}

void Engine::Scroll(bool backward, bool by_page) {
  BrowseContext& c = Ctx();
  c.FillDirection = ' ';
  if (backward) {
    c.FillLine = by_page ? c.PageHeight : c.FixedLines + 1;
    ReadEdge(c.FixedLines + 1, true);
    c.BrowseStep = kStepFillBackward;
  } else {
    c.FillLine = by_page ? c.FixedLines + 1 : c.PageHeight;
    ReadEdge(static_cast<int>(list.Count()), false);
    c.BrowseStep = kStepFillForward;
  }
}

Next Engine::NoteRead() {
  State().read_position = file.Position(key);
  return kBrowseRecordRead;
}

Next Engine::FillForward() {
  BrowseContext& c = Ctx();
  if (c.FillLine > c.PageHeight) {
    ShowPage();
    return {};
  }
  if (file.Next()) return NoteRead();
  if (c.FillDirection == 'N') {
    // The key order ended before the page was full: top it up with the records before page line 1.
    c.FillLine = c.PageHeight - c.FillLine + c.FixedLines + 1;
    c.BrowseStep = kStepFillBackward;
    if (PageLines() > 0) ReadEdge(c.FixedLines + 1, true);
    else ShowPage();
    return {};
  }
  if (c.FillDirection == 'F' && PageLines() == 0) {
    // Nothing at or after where the procedure started the page: show the end of the key order.
    file.SetToStart(key);
    c.SelectedLine = c.FillLine = c.PageHeight;
    c.BrowseStep = kStepFillBackward;
    return kBrowsePositionLast;
  }
  ShowPage();
  return {};
}

Next Engine::FillBackward() {
  BrowseContext& c = Ctx();
  if (c.FillLine < c.FixedLines + 1) {
    ShowPage();
    return {};
  }
  if (file.Previous()) return NoteRead();
  ShowPage();
  return {};
}

// The procedure formatted a line: it joins the page on the side the fill runs from.
void Engine::TakeLine() {
  BrowseContext& c = Ctx();
  auto& positions = State().positions;
  positions.buffer = State().read_position;
  const auto page_height = static_cast<size_t>(c.PageHeight);
  if (c.BrowseStep == kStepFillForward) {
    list.Add(list.Count() + 1);
    positions.Add(positions.Count() + 1);
    if (list.Count() > page_height) {
      list.Get(static_cast<size_t>(c.FixedLines + 1));
      list.Delete();
      positions.Get(static_cast<size_t>(c.PageBase + 1));
      positions.Delete();
    }
    ++c.FillLine;
  } else if (c.BrowseStep == kStepFillBackward) {
    list.Add(static_cast<size_t>(c.FixedLines + 1));
    positions.Add(static_cast<size_t>(c.PageBase + 1));
    if (list.Count() > page_height) {
      list.Get(list.Count());
      list.Delete();
      positions.Get(positions.Count());
      positions.Delete();
    }
    --c.FillLine;
    if (c.FillDirection == 'N') ++c.SelectedLine;
  } else {
    list.Put();
    Win().Display(c.ListField);
    Win().Highlight(c.ListField, c.SelectedLine);
    c.ReportedPosition.Clear();
    c.BrowseStep = kStepAccept;
  }
}

}  // namespace kv::browse
