// Lists over queues on the virtual terminal: key endings, fixed heading lines, wide lines, the mouse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/queue.h"
#include "runtime/ui/ui.h"
#include "runtime/ui/virtual_terminal.h"

namespace ui = rt::ui;

namespace {

using Line = rt::FString<30>;

// Two heading lines and five entries (queue lines 3 to 7) in a list 5 rows high: 3 body rows.
struct ListForm {
  // The list shows this queue itself, so it is declared before the window and outlives it.
  rt::Queue<Line> queue;
  rt::FString<10> locator;
  // The list covers rows 2 to 6: the headings keep rows 2 and 3, and the entries scroll in rows 4
  // to 6.
  ui::Window window{ui::WindowDecl{
      .row = 1, .col = 1, .height = 10, .width = 40, .frame = ui::Frame::kNone, .alerts = {ui::kF10},
      .controls = {ui::List(2, 2, 5, 20, queue).Fixed(2),  // 1
                   ui::Entry(8, 2, "s10", &locator)}}};    // 2
  ListForm() {
    for (const char* text : {"Name", "----", "alpha", "bravo", "charlie", "delta", "echo"}) {
      // One buffer serves for all lines: Add appends its present content as a new line, and the
      // next text then overwrites the buffer.
      queue.buffer = text;
      queue.Add();
    }
    window.Open();
  }
};

struct EndCase {
  const char* name;
  int line;   // highlighted before the key
  int key;
  bool ends;  // the list ends its field with this key
  int after;  // highlighted afterwards
};

TEST(UiList, EndsItsFieldWithTheKeysItDoesNotUseItself) {
  // Line numbers count the two headings, so the first line that can be highlighted is 3. A page is
  // the three body rows: PgUp goes from 7 to 4, PgDn from 3 to 6. A moving key ends the field just
  // where it has nowhere left to go.
  const std::vector<EndCase> cases = {
      {"Up on the first line", 3, ui::kUp, true, 3},
      {"Up below the first line moves", 4, ui::kUp, false, 3},
      {"Down on the last line", 7, ui::kDown, true, 7},
      {"Down above the last line moves", 6, ui::kDown, false, 7},
      {"PgUp on the first line", 3, ui::kPgUp, true, 3},
      {"PgUp elsewhere goes up a page", 7, ui::kPgUp, false, 4},
      {"PgDn on the last line", 7, ui::kPgDn, true, 7},
      {"PgDn elsewhere goes down a page", 3, ui::kPgDn, false, 6},
      {"Home moves", 6, ui::kHome, false, 3},
      {"End moves", 4, ui::kEnd, false, 7},
      {"Enter", 5, ui::kEnter, true, 5},
      {"Ins", 5, ui::kIns, true, 5},
      {"Del", 5, ui::kDel, true, 5},
      {"Ctrl+Enter", 5, ui::kCtrlEnter, true, 5},
      {"Ctrl+PgUp", 5, ui::kCtrlPgUp, true, 5},
      {"Ctrl+PgDn", 5, ui::kCtrlPgDn, true, 5},
      {"printable key", 5, 'w', true, 5},
      {"Backspace", 5, ui::kBackspace, true, 5},
      {"Left scrolls sideways only", 5, ui::kLeft, false, 5},
  };
  for (const EndCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    ui::VirtualSession session;
    ListForm f;
    // The second argument is the queue line to highlight.
    f.window.Select(1, tc.line);
    session->Key(tc.key);
    session->Key(ui::kF10);  // ends the accept through the window alert when the key did not
    EXPECT_EQ(f.window.Accept(), 1);
    // When the tested key ended the accept, the F10 was never read, so LastKey tells the two
    // outcomes apart.
    EXPECT_EQ(ui::LastKey(), tc.ends ? tc.key : ui::kF10);
    EXPECT_EQ(f.window.Choice(1), tc.after);
    EXPECT_EQ(f.window.Selected(), 1);
  }
}

// Work that runs with the list on screen (loading it) takes the moves typed meanwhile, stops at Esc,
// and leaves every other key for the next accept.
TEST(UiList, WaitingMovesAreTakenWithoutWaiting) {
  // In the first case the highlight goes from 3 to 5, then Enter stops the taking and stays in
  // line with the Down behind it, so two keys are left. Esc also stops it but is itself consumed.
  // A key that is not taken holds back the moves behind it, which keeps the typed order for the
  // accept.
  const struct {
    const char* name;
    int selected;  // the field with the cursor
    std::vector<int> keys;
    bool esc_taken;
    int after;            // the list's highlight afterwards
    size_t left_waiting;  // keys still in the script or the type-ahead
  } cases[] = {
      {"moves, then a key that ends the list", 1, {ui::kDown, ui::kDown, ui::kEnter, ui::kDown}, false, 5, 2},
      {"Esc is taken and ends the taking", 1, {ui::kDown, ui::kEsc, ui::kDown}, true, 4, 1},
      {"Up on the first entry ends nothing", 1, {ui::kUp, ui::kEnd}, false, 7, 0},
      {"a hot letter waits for the accept", 1, {ui::AltKey('X'), ui::kDown}, false, 3, 2},
      {"outside a list a move waits", 2, {ui::kDown, ui::kEsc}, false, 3, 2},
      {"nothing waiting", 1, {}, false, 3, 0},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    ui::VirtualSession session;
    ListForm f;
    f.window.Select(tc.selected);
    for (int key : tc.keys) session->Key(key);
    // With nothing waiting this returns false at once; a call that tried to read would throw
    // ScriptExhausted.
    EXPECT_EQ(f.window.TakeWaitingMoves(), tc.esc_taken);
    EXPECT_EQ(f.window.Choice(1), tc.after);
    size_t waiting = 0;
    // KeyWaiting is asked before each read, because reading from an empty script throws.
    for (; ui::KeyWaiting(); ++waiting) ui::ReadKey();
    EXPECT_EQ(waiting, tc.left_waiting);
  }
}

// Places count from 1 among the lists alone, and the answer is a field number. The form has one
// list, so place 2 gives 0.
TEST(UiList, ListsAreFoundByTheirPlaceAmongTheLists) {
  ListForm f;
  EXPECT_EQ(f.window.Decl().ListField(1), 1);
  EXPECT_EQ(f.window.Decl().ListField(2), 0);
}

TEST(UiList, TabLeavesTheListForTheNextField) {
  ui::VirtualSession session;
  ListForm f;
  session->Key(ui::kTab);
  // Accept returns the field that was completed, while Selected already names the one the cursor
  // moved to.
  EXPECT_EQ(f.window.Accept(), 1);
  EXPECT_EQ(f.window.Selected(), 2);
}

TEST(UiList, HeadingLinesStayAtTheTopWhileTheEntriesScroll) {
  ui::VirtualSession session;
  ListForm f;
  session->Keys({ui::kEnd, ui::kF10});
  f.window.Accept();
  // The blank before each line is screen column 1, since the list starts at column 2.
  EXPECT_EQ(session->Dump(2, 6),
            " Name\n"
            " ----\n"
            " charlie\n"
            " delta\n"
            " echo\n");
  EXPECT_EQ(f.window.FieldText(1).substr(0, 4), "echo");
}

TEST(UiList, ClickHighlightsAndDoubleClickEndsTheField) {
  ui::VirtualSession session;
  ListForm f;
  int body = f.window.FieldRow(1) + 2;
  session->Click(body + 1, 5);  // "bravo"
  session->DoubleClick(body + 2, 5);
  EXPECT_EQ(f.window.Accept(), 1);
  EXPECT_EQ(ui::LastKey(), ui::kMouseDoubleClick);
  EXPECT_EQ(f.window.Choice(1), 5);
  EXPECT_EQ(ui::MouseRow(), body + 2);
}

TEST(UiList, ClickOnAHeadingLineChoosesNothing) {
  ui::VirtualSession session;
  ListForm f;
  f.window.Select(1, 4);
  // The list's first row shows the heading "Name". The click is used up without moving the
  // highlight, and F10 ends the accept.
  session->Click(f.window.FieldRow(1), 5);
  session->Key(ui::kF10);
  f.window.Accept();
  EXPECT_EQ(f.window.Choice(1), 4);
}

TEST(UiList, EmptyListEndsOnUpAndDown) {
  ui::VirtualSession session;
  rt::Queue<Line> queue;
  ui::Window w({.height = 8, .width = 30, .controls = {ui::List(2, 2, 5, 20, queue)}});
  w.Open();
  // No alert key is declared here, so if Down did not end the field, the script would run out and
  // Accept would throw. Choice 0 means no line is highlighted.
  session->Key(ui::kDown);
  EXPECT_EQ(w.Accept(), 1);
  EXPECT_EQ(ui::LastKey(), ui::kDown);
  EXPECT_EQ(w.Choice(1), 0);
}

TEST(UiList, WideLinesScrollSidewaysWithAScrollBarBelow) {
  ui::VirtualSession session;
  rt::Queue<rt::FString<40>> queue;
  queue.buffer = "0123456789abcdefghijklmnopqrstuvwxyz";
  queue.Add();
  ui::Window w({.row = 1, .col = 1, .height = 6, .width = 30, .frame = ui::Frame::kNone, .alerts = {ui::kF10},
                .controls = {ui::List(1, 1, 3, 11, queue).ScrollBars()}});
  w.Open();
  EXPECT_EQ(session->Row(1).substr(0, 10), "0123456789");
  // The sideways bar takes the last of the three rows, so the field keeps its declared height.
  EXPECT_EQ(w.FieldHeight(1), 3);
  session->Keys({ui::kRight, ui::kRight, ui::kF10});
  w.Accept();
  // Each Right shifts the text by one column, so after two the line begins at its third character.
  EXPECT_EQ(session->Row(1).substr(0, 10), "23456789ab");
  // The arrow is one column on the screen but three bytes in UTF-8, hence the length of 3.
  EXPECT_EQ(session->Row(3).substr(0, 3), "\u25C4");  // the sideways scroll bar begins with its arrow
}

struct GivenEndCase {
  const char* name;
  int line;
  int key;
  bool ends;
};

// The given set replaces the standard keys: "w" and Ins now do nothing, and the F10 behind them
// ends the accept. Up and Down at the ends of the list are not part of the set and keep ending the
// field.
TEST(UiList, EndKeysGivenFromOutsideReplaceTheStandardOnes) {
  const std::vector<GivenEndCase> cases = {
      {"a given key", 5, ui::kF5, true},
      {"another given key", 5, ui::kEnter, true},
      {"a printable key when printable keys are not given", 5, 'w', false},
      {"a standard key not given", 5, ui::kIns, false},
      {"Up on the first line still ends", 3, ui::kUp, true},
      {"Down on the last line still ends", 7, ui::kDown, true},
  };
  for (const GivenEndCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    ui::VirtualSession session;
    rt::Queue<Line> queue;
    for (const char* text : {"Name", "----", "alpha", "bravo", "charlie", "delta", "echo"}) {
      queue.buffer = text;
      queue.Add();
    }
    ui::Window w({.row = 1, .col = 1, .height = 10, .width = 40, .frame = ui::Frame::kNone, .alerts = {ui::kF10},
                  .controls = {ui::List(2, 2, 5, 20, queue).Fixed(2).Ends({.keys = {ui::kF5, ui::kEnter}})}});
    w.Open();
    w.Select(1, tc.line);
    session->Keys({tc.key, ui::kF10});
    EXPECT_EQ(w.Accept(), 1);
    EXPECT_EQ(ui::LastKey(), tc.ends ? tc.key : ui::kF10);
  }
}

TEST(UiList, LinesWiderThanAListWithoutScrollBarsScrollSidewaysWithTheirHeading) {
  ui::VirtualSession session;
  rt::Queue<rt::FString<99>> queue;
  std::string wide;
  for (int i = 0; i < 99; ++i) wide += static_cast<char>('a' + i % 26);
  // 7 + 85 + 7 characters fill the 99 columns exactly, so "Listing" ends where the widest line
  // ends.
  queue.buffer = "Heading" + std::string(85, ' ') + "Listing";
  queue.Add();
  queue.buffer = wide;
  queue.Add();
  ui::Window w({.row = 1, .col = 1, .height = 6, .width = 80, .frame = ui::Frame::kNone, .alerts = {ui::kF10},
                .controls = {ui::List(1, 1, 3, 74, queue).Fixed(1)}});
  w.Open();
  for (int i = 0; i < 30; ++i) session->Key(ui::kRight);  // more than the 25 columns there are to see
  session->Key(ui::kF10);
  w.Accept();
  EXPECT_EQ(session->Row(2).substr(0, 74), wide.substr(25));
  // The heading scrolls along: "Listing" starts at index 92, and 92 - 25 = 67.
  EXPECT_EQ(session->Row(1).substr(67, 7), "Listing");
  // One Left shows the text from index 24 at once. Had the five extra Rights been counted, the
  // view would still stand at the right edge.
  session->Keys({ui::kLeft, ui::kF10});
  w.Accept();
  EXPECT_EQ(session->Row(2).substr(0, 74), wide.substr(24, 74));
}

TEST(UiList, HighlightMovesTheBarWithoutSelectingTheList) {
  ui::VirtualSession session;
  ListForm f;
  f.window.Select(2);
  // Unlike Select, this moves the bar and leaves the cursor in the locator, as when a typed text
  // looks up a line.
  f.window.Highlight(1, 5);
  EXPECT_EQ(f.window.Selected(), 2);
  EXPECT_EQ(f.window.Choice(1), 5);
  f.locator = "typed";
  // Blank takes the field number and clears the variable behind the field.
  f.window.Blank(2);
  EXPECT_TRUE(f.locator.blank());
}

}  // namespace
