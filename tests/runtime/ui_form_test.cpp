// Forms on the virtual terminal: the completion walk, option groups, check boxes, buttons, hot
// letters, alerts, the type-ahead and mouse clicks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/ui/ui.h"
#include "runtime/ui/virtual_terminal.h"

namespace ui = rt::ui;

namespace {

// A small update form: action line, a required path, an optional listing, a check box, OK, Cancel.
struct Form {
  // The variables stand before the window, so they are constructed before its declaration takes
  // their addresses and destroyed after it.
  rt::FString<30> action{"Record will be added"};
  rt::FString<132> path;
  rt::FString<132> listing;
  rt::Byte check = 0;
  // Prompts take no field number, so the Path entry is field 2 although it is the third control.
  // The tests address fields by these numbers: a control added in the middle shifts the ones after
  // it.
  ui::Window window{ui::WindowDecl{
      .height = 12, .width = 60, .title = "Form", .alerts = {ui::kKeypadPlus, ui::kAlt2},
      .controls = {
          ui::Entry(2, 3, "s30", &action).DisplayOnly(),                        // 1
          ui::Prompt(4, 3, "&Path:"),
          ui::Entry(4, 15, "s40", &path).Required().Upper().Left().Alert(ui::kF5),  // 2
          ui::Prompt(5, 3, "&Listing:"),
          ui::Entry(5, 15, "s40", &listing).Upper(),                            // 3
          ui::Check(7, 3, "Check .&TIC Files", &check),                         // 4
          ui::Button(10, 10, "   &Ok   ").Key(ui::kEnter),                      // 5
          ui::Button(10, 30, "  &Cancel  ").Key(ui::kEsc),                      // 6
      }}};
  // Each test in this file that uses Form declares its session first, so the window opens on the
  // virtual terminal and is destroyed before the session ends.
  Form() { window.Open(); }
};

// No key is scripted here. A walk that waited for input at a field would throw ScriptExhausted
// instead of returning its number.
TEST(UiCompletion, WalkReturnsEachFieldInTurnAndEndsWithNoFieldSelected) {
  ui::VirtualSession session;
  Form f;
  f.path = "C:\\FILES";
  f.window.Select(1);
  f.window.CompleteAll();
  std::vector<int> walked;
  while (f.window.Selected() != 0) walked.push_back(f.window.Accept());
  EXPECT_EQ(walked, (std::vector<int>{2, 3, 4}));  // display-only field and buttons are not walked
  EXPECT_EQ(session->Pending(), 0u);
}

TEST(UiCompletion, RequiredBlankFieldStopsTheWalkAndTakesInput) {
  ui::VirtualSession session;
  Form f;
  // Path is required and still blank, so the walk may not pass it, and the Accept below has to
  // read keys there.
  f.window.CompleteAll();
  session->Type("c:\\new");
  session->Key(ui::kTab);
  EXPECT_EQ(f.window.Accept(), 2);  // the walk stopped at Path; Tab completed it
  EXPECT_EQ(f.path.str(), "C:\\NEW");
  EXPECT_EQ(f.window.Selected(), 3);
}

TEST(UiCompletion, DisabledFieldsAreSkippedRequiredOrNot) {
  ui::VirtualSession session;
  Form f;
  // Path is blank and required here as well, and would stop the walk if disabling it did not come
  // first. With fields 2 and 3 out, the check box is the one left to return.
  f.window.Disable(2, 3);
  f.window.CompleteAll();
  std::vector<int> walked;
  while (f.window.Selected() != 0) walked.push_back(f.window.Accept());
  EXPECT_EQ(walked, (std::vector<int>{4}));
}

// Listing is optional, so a walk still under way would return it without reading a key. Once
// Select has ended the walk, the second Accept edits Listing until the Tab and then moves on to
// the check box.
TEST(UiCompletion, SelectDuringTheWalkStopsIt) {
  ui::VirtualSession session;
  Form f;
  f.path = "X";
  f.window.CompleteAll();
  EXPECT_EQ(f.window.Accept(), 2);
  f.window.Select(3);  // a field check sends the operator back
  session->Key(ui::kTab);
  EXPECT_EQ(f.window.Accept(), 3);
  EXPECT_EQ(f.window.Selected(), 4);
}

TEST(UiOptions, VariableReceivesTheOptionTextCutToItsWidth) {
  ui::VirtualSession session;
  // The starting values choose the options: "Skip" is the first one, and "D" is "Descriptions" cut
  // to one character, hence Choice(2) is 2 before any key.
  rt::FString<11> fail("Skip");
  rt::FString<1> based("D");
  ui::Window w({.height = 12, .width = 60,
                .controls = {ui::Options(2, 3, 5, 20, "If invalid password:", &fail,
                                         {{3, 5, "&Skip"}, {4, 5, "&Delete File"}, {5, 5, "&Move File to"}}),
                             ui::Options(2, 30, 6, 20, "Sort Based On:", &based,
                                         {{3, 32, "&All"}, {4, 32, "&Descriptions"}, {5, 32, "&TIC Areas"},
                                          {6, 32, "&None"}})}});
  w.Open();
  EXPECT_EQ(w.Choice(2), 2);
  // Two Downs lead from option 1 to option 3, and Enter ends the field. "Move File to" has 12
  // characters and the variable holds 11, so the last "o" is lost, yet Choice still recognises the
  // option.
  session->Keys({ui::kDown, ui::kDown, ui::kEnter});
  EXPECT_EQ(w.Accept(), 1);
  EXPECT_EQ(std::string(fail.view()), "Move File t");
  EXPECT_EQ(w.Choice(1), 3);
  session->Keys({'n', ui::kTab});  // a hot letter chooses the option
  EXPECT_EQ(w.Accept(), 2);
  EXPECT_EQ(based.str(), "N");
  // Window positions count from 1, so window row 3 is screen row Row() + 2. Column() + 5 is window
  // column 6, one column into the option that starts at 5.
  session->Click(w.Row() + 2, w.Column() + 5);  // the "Skip" line
  EXPECT_EQ(w.Accept(), 1);
  EXPECT_EQ(fail.str(), "Skip");
}

// The focus mark is the chosen option's box; a group with no choice made marks its first option.
TEST(UiOptions, TheFocusShowsWithAndWithoutAChoice) {
  const struct {
    const char* name;
    const char* value;
    int marked;  // the option whose box carries the mark
  } cases[] = {{"no choice made", "", 1}, {"the second chosen", "Delete", 2}};
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    ui::VirtualSession session;
    rt::FString<11> fail(tc.value);
    rt::FString<1> other;
    ui::Window w({.height = 12, .width = 60,
                  .controls = {ui::Options(2, 3, 4, 20, "If invalid password:", &fail, {{3, 5, "&Skip"}, {4, 5, "&Delete"}}),
                               ui::Check(8, 3, "Check", &other)}});
    w.Open();
    // The options stand at window rows 3 and 4, column 5. Option 1 is therefore at screen row
    // Row() + 2 and column Column() + 4.
    auto box = [&](int option) { return session->AttrAt(w.Row() + 1 + option, w.Column() + 4); };
    // With no key scripted, Accept draws the focus, tries to read and throws. That leaves the
    // screen as it looks while waiting for the operator, which is the state to examine.
    EXPECT_THROW(w.Accept(), ui::ScriptExhausted);
    const int unmarked = tc.marked == 1 ? 2 : 1;
    EXPECT_NE(box(tc.marked), box(unmarked));
    const ui::Attr focused = box(tc.marked);
    // Leaving the group takes the mark away.
    session->Keys({ui::kTab});
    EXPECT_EQ(w.Accept(), 1);
    // The Tab ended the first Accept. This one waits on the check box, so the screen now shows the
    // group without the focus.
    EXPECT_THROW(w.Accept(), ui::ScriptExhausted);
    EXPECT_NE(box(tc.marked), focused);
  }
}

TEST(UiCheckBox, SpaceAndClickToggleBetweenOneAndZero) {
  ui::VirtualSession session;
  Form f;
  f.window.Select(4);
  session->Key(' ');
  EXPECT_EQ(f.window.Accept(), 4);
  EXPECT_EQ(f.check, 1);
  // The click names its field by position, so it works wherever the cursor went after the first
  // toggle. As with the space, a single toggle ends the Accept.
  session->Click(f.window.FieldRow(4), f.window.FieldColumn(4) + 1);
  EXPECT_EQ(f.window.Accept(), 4);
  EXPECT_EQ(f.check, 0);
}

struct KeyCase {
  const char* name;
  int start_field;
  std::vector<int> keys;
  int field;     // what Accept returns
  int last_key;  // LastKey() afterwards
};

// An alert key returns the field that has the cursor, while a button's key or hot letter returns
// the button. Keys that only type or move the cursor do not end the Accept, so those cases add a
// key that does: from the check box, Alt+L goes to Listing, "x" is typed there, and Tab returns 3.
TEST(UiButtons, KeysHotLettersAndAlertsEndTheAccept) {
  const std::vector<KeyCase> cases = {
      {"a button's key from an entry", 2, {ui::kEsc}, 6, ui::kEsc},
      {"Enter presses the button with the Enter key", 3, {ui::kEnter}, 5, ui::kEnter},
      {"Enter on a button presses that one", 6, {ui::kEnter}, 6, ui::kEnter},
      {"Alt+hot letter presses a button", 2, {ui::AltKey('C')}, 6, ui::AltKey('C')},
      {"hot letter alone on a button", 5, {'c'}, 6, 'c'},
      {"hot letter alone in an entry is typed", 3, {'c', ui::kEsc}, 6, ui::kEsc},
      {"window alert", 3, {ui::kAlt2}, 3, ui::kAlt2},
      {"keypad plus alerted", 2, {ui::kKeypadPlus}, 2, ui::kKeypadPlus},
      {"field alert F5", 2, {ui::kF5}, 2, ui::kF5},
      {"F5 not alerted in another field", 3, {ui::kF5, ui::kTab}, 3, ui::kTab},
      {"Alt+hot letter of a prompt selects its field", 4, {ui::AltKey('L'), 'x', ui::kTab}, 3, ui::kTab},
      {"Alt+hot letter of a check box toggles it", 2, {ui::AltKey('T')}, 4, ui::AltKey('T')},
      {"Tab from a button onto an entry starts editing it", 6, {ui::kTab, 'x', ui::kTab}, 2, ui::kTab},
  };
  for (const KeyCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    // Each case gets its own session and form, so text typed or boxes ticked by one case cannot
    // affect the next.
    ui::VirtualSession session;
    Form f;
    f.window.Select(tc.start_field);
    for (int k : tc.keys) session->Key(k);
    EXPECT_EQ(f.window.Accept(), tc.field);
    EXPECT_EQ(ui::LastKey(), tc.last_key);
  }
}

struct FieldNumberCase {
  const char* name;
  // The lookups take pointers to different types as well as captions. Wrapping each call in a
  // function lets one table hold them all.
  std::function<int(const ui::Window&)> lookup;
  int field;
};

TEST(UiFieldNumber, FindsFieldsByVariableAndByCaption) {
  ui::VirtualSession session;
  Form f;
  // This has the same type as path and listing and is blank like them, so finding no field shows
  // that a variable is matched by its address and not by its value.
  rt::FString<132> elsewhere;
  // Captions match with or without the outer blanks and the hot mark: "Ok" finds the button
  // declared as "   &Ok   ". A lookup that finds nothing gives 0, which is no field's number.
  const std::vector<FieldNumberCase> cases = {
      {"a display-only entry is a field", [&](const ui::Window& w) { return w.FieldNumber(&f.action); }, 1},
      {"entry by variable", [&](const ui::Window& w) { return w.FieldNumber(&f.listing); }, 3},
      {"check box by variable", [&](const ui::Window& w) { return w.FieldNumber(&f.check); }, 4},
      {"a variable no field has", [&](const ui::Window& w) { return w.FieldNumber(&elsewhere); }, 0},
      {"caption as declared", [](const ui::Window& w) { return w.FieldNumber("  &Cancel  "); }, 6},
      {"caption without blanks and hot mark", [](const ui::Window& w) { return w.FieldNumber("Ok"); }, 5},
      {"check box by caption", [](const ui::Window& w) { return w.FieldNumber("Check .TIC Files"); }, 4},
      {"a prompt is not a field", [](const ui::Window& w) { return w.FieldNumber("&Path:"); }, 0},
      {"a blank caption names nothing", [](const ui::Window& w) { return w.FieldNumber("  "); }, 0},
  };
  for (const FieldNumberCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    EXPECT_EQ(tc.lookup(f.window), tc.field);
  }
}

TEST(UiFieldNumber, DeclarationAnswersBeforeAWindowIsMade) {
  rt::FString<11> fail;
  rt::Byte check = 0;
  // The numbers follow from the declaration alone: the prompt is passed over, so the group is 1,
  // the check box 2 and the button 3.
  const ui::WindowDecl decl{
      .controls = {ui::Prompt(1, 1, "&Mode:"),
                   ui::Options(2, 3, 5, 20, "If invalid password:", &fail, {{3, 5, "&Skip"}, {4, 5, "&Delete"}}),
                   ui::Check(7, 3, "&Log", &check), ui::Button(9, 3, " &Ok |")}};
  EXPECT_EQ(decl.FieldNumber(&fail), 1);  // an option group is one field, whatever its options
  EXPECT_EQ(decl.FieldNumber("If invalid password:"), 1);
  EXPECT_EQ(decl.FieldNumber(&check), 2);
  // The declared caption has blanks and a bar around its text, and the lookup finds it without
  // them.
  EXPECT_EQ(decl.FieldNumber("&Ok"), 3);
  EXPECT_EQ(decl.FieldNumber("Skip"), 0);  // options are not fields of their own
}

TEST(UiButtons, EscWithoutAnEscButtonEndsWithNoField) {
  ui::VirtualSession session;
  rt::FString<10> v;
  ui::Window w({.height = 5, .width = 30, .controls = {ui::Entry(2, 2, "s10", &v), ui::Button(4, 2, "&Ok")}});
  w.Open();
  session->Key(ui::kEsc);
  // The result 0 means that no field ended the Accept, so a caller needs LastKey to learn that it
  // was Esc.
  EXPECT_EQ(w.Accept(), 0);
  EXPECT_EQ(ui::LastKey(), ui::kEsc);
}

TEST(UiButtons, MouseClickPressesAButton) {
  ui::VirtualSession session;
  Form f;
  session->Click(f.window.FieldRow(5), f.window.FieldColumn(5) + 3);
  EXPECT_EQ(f.window.Accept(), 5);
  // The button also has the Enter key, but LastKey reports what really happened, a click.
  EXPECT_EQ(ui::LastKey(), ui::kMouseClick);
}

TEST(UiTypeAhead, PutKeyDrivesAButtonWithoutTheKeyboard) {
  ui::VirtualSession session;
  rt::Byte page = 1;
  ui::Window w({.height = 8, .width = 50,
                .controls = {ui::Entry(2, 2, "n1", &page).DisplayOnly(),
                             ui::Button(5, 2, " &Next Page (Page Down) ").Key(ui::kPgDn),
                             ui::Button(5, 30, "   &Ok   ").Key(ui::kEnter)}});
  w.Open();
  // Alt+N matches the hot letter of "&Next Page". The button's own key, Page Down, is not needed.
  ui::PutKey(ui::kAltN);
  EXPECT_EQ(w.Accept(), 2);
  EXPECT_EQ(ui::LastKey(), ui::kAltN);
  w.Select(3);
  ui::PutKey(ui::kEnter);
  EXPECT_EQ(w.Accept(), 3);
  // Nothing was ever put in the session's script, so both Accepts took their keys from the
  // type-ahead.
  EXPECT_EQ(session->Pending(), 0u);
}

TEST(UiTypeAhead, PutStringTypesIntoTheField) {
  ui::VirtualSession session;
  rt::FString<10> v;
  ui::Window w({.height = 5, .width = 30, .controls = {ui::Entry(2, 2, "s10", &v)}});
  w.Open();
  // The type-ahead is read in the order it was filled: the letters go into the entry first, then
  // Down ends it.
  ui::PutString("abc");
  ui::PutKey(ui::kDown);
  EXPECT_TRUE(ui::KeyWaiting());
  EXPECT_EQ(w.Accept(), 1);
  EXPECT_EQ(v.str(), "abc");
  EXPECT_EQ(ui::LastKey(), ui::kDown);
  EXPECT_FALSE(ui::KeyWaiting());
}

TEST(UiScript, RunningOutOfInputFailsAtOnce) {
  ui::VirtualSession session;
  // The exception makes a test whose script is too short fail instead of waiting for a key that
  // never comes.
  EXPECT_THROW(ui::ReadKey(), ui::ScriptExhausted);
}

TEST(UiUnattended, WaitsForInputGetEsc) {
  // There is no VirtualSession object to clean up here, so the test must call EndSession itself.
  ui::StartUnattended();
  EXPECT_TRUE(ui::Unattended());
  EXPECT_EQ(ui::ReadKey(), ui::kEsc);
  ui::EndSession();
}

TEST(UiWriteAt, WritesOutsideFieldsCutAtTheLastColumn) {
  ui::VirtualSession session;
  ui::WriteAt(23, 75, "abcdefghij");
  ui::WriteCentred(25, 1, 80, "  Debug  ");
  // Columns 75 to 80 take six of the ten characters. Row() gives a string counted from 0, so
  // column 75 is index 74.
  EXPECT_EQ(session->Row(23).substr(74), "abcdef");
  // The nine characters, blanks included, are centred in 80 columns: (80 - 9) / 2 = 35 is the
  // index of the first blank, which puts the "D" at index 37.
  EXPECT_EQ(session->Row(25).substr(37, 5), "Debug");
  EXPECT_EQ(session->Row(25).substr(36, 1), " ");
}

TEST(UiBeep, ReachesTheBackend) {
  ui::VirtualSession session;
  ui::Beep(150, 160);
  // This must be an ASSERT, since the next line indexes the first beep.
  ASSERT_EQ(session->Beeps().size(), 1u);
  EXPECT_EQ(session->Beeps()[0], std::make_pair(150, 160));
}

}  // namespace

namespace {

TEST(UiWriteAt, TextWrittenOverAWindowStaysThroughAnAccept) {
  ui::VirtualSession session;
  rt::FString<10> v;
  ui::Window w({.row = 2, .col = 1, .height = 23, .width = 80, .alerts = {ui::kF10},
                .controls = {ui::Entry(2, 2, "s10", &v)}});
  w.Open();
  // Row 23 lies inside the window, which covers rows 2 to 24, but the text belongs to no control.
  // An Accept that repainted the whole window would wipe it out.
  ui::WriteCentred(23, 5, 72, "No description for FOO.ZIP");
  session->Key(ui::kF10);
  w.Accept();
  EXPECT_NE(session->Row(23).find("No description for FOO.ZIP"), std::string::npos);
}

}  // namespace
