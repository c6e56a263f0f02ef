// The browse engine: shows one keyed data file in one key order as a page of list lines, one step
// per call, for the browse procedure that owns the window, the list queue and the record buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/data_file.h"
#include "runtime/queue.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/window.h"

namespace kv {

// What a step reports; the procedure acts on the ones it needs and calls the step again.
enum BrowseEvent : uint8_t {
  kBrowseIdle = 0,
  kBrowseFormatLine = 1,       // a page record is in the buffer: format its line into the queue's buffer
  kBrowseControlAccepted = 2,  // an accept ended (Window::Completed and LastKey tell how)
  kBrowseListEmpty = 3,        // no record in the key order; the file has no current record
  kBrowseRecordRead = 4,       // a page record was read (BrowseReadPosition names it)
  kBrowsePositionFirst = 5,    // the page fills forward from the file's position (set to the key order)
  kBrowsePositionLast = 6,     // the page fills backward (the file set to the key order)
  kBrowseHighlightMoved = 7,   // ReportHighlight: the newly highlighted record is in the buffer
  kBrowsePrepareLocate = 8,    // input moves to the locator: set the key's other components lowest
};

// The list queue as the engine drives it: the lines are the procedure's records, formatted by it
// into the queue's buffer at kBrowseFormatLine.
class BrowseLines {
 public:
  virtual ~BrowseLines() = default;
  virtual size_t Count() const = 0;
  virtual void Get(size_t line) = 0;  // makes it the current entry
  virtual void Add(size_t line) = 0;  // the buffer before line (past the end appends)
  virtual void Put() = 0;             // the buffer over the current entry
  virtual void Delete() = 0;          // the current entry
};

template <typename Line>
class BrowseQueue final : public BrowseLines {
 public:
  explicit BrowseQueue(rt::Queue<Line>& queue) : queue_(queue) {}
  size_t Count() const override { return queue_.Count(); }
  void Get(size_t line) override { queue_.Get(line); }
  void Add(size_t line) override { queue_.Add(line); }
  void Put() override { queue_.Put(); }
  void Delete() override { queue_.Delete(); }

 private:
  rt::Queue<Line>& queue_;
};

// The keys a browse's list ends its field with, so that the engine can page, locate and pass the
// rest to the procedure: give them to the list control with Control::Ends.
const rt::ui::ListEnds& BrowseListEnds();

// Clears the engine's state: no browse active.
void InitBrowseEngineData();

// Starts a browse over window's list field (its height is the page, heading lines included; the
// procedure has put the heading lines into the queue already). locator_field 0: none. locator_case
// 0 is the plain locator, 1 to 5 the incremental one (2 capitals, 3 small letters, 4 first capital,
// 1 and 5 as typed).
void BrowseEngineBegin(rt::ui::Window& window, int list_field, int locator_field, uint8_t report_highlight = 0,
                       uint8_t locator_case = 0);
// One step of the innermost browse, always with the same file, key and list queue.
BrowseEvent BrowseEngineStep(rt::DataFile& file, int key, BrowseLines& list);
// Ends the innermost browse; the enclosing one goes on with its page as it was.
void BrowseEngineEnd();

// The position of the record the engine read last.
std::string_view BrowseReadPosition();

}  // namespace kv
