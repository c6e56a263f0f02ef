// Entry fields on the virtual terminal: each picture with typing, cutting, upper case, insert and overwrite.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/ui/ui.h"
#include "runtime/ui/virtual_terminal.h"

namespace ui = rt::ui;

namespace {

// One entry field: its picture, the value it starts with, the attributes set on it, the keys typed
// and the text expected in the variable.
struct TextCase {
  const char* name;
  const char* picture;
  const char* initial;
  std::function<void(ui::Control&)> attributes;
  std::vector<int> keys;  // typed before Enter
  const char* stored;
};

// Appends the text's characters to the keys given in before, so Typed("W", {ui::kIns}) yields Ins
// and then W. The cast to unsigned char keeps characters above 127 from turning into negative key
// codes.
std::vector<int> Typed(const std::string& text, std::vector<int> before = {}) {
  for (char c : text) before.push_back(static_cast<unsigned char>(c));
  return before;
}

// For the cases that test a field exactly as Entry creates it.
auto None = [](ui::Control&) {};

// The cursor starts on the first character, so "hello " goes in front of "world" when inserting,
// and W replaces only the w when overwriting. A field with no fixed mode starts in overwrite,
// since one Ins makes it insert. In the full variable X pushes 20 letters to the right and the
// last one, t, is lost. Upper changes keys as they are typed, not text already stored: "MiXed"
// stays.
TEST(UiEntryText, TypingIsStoredAsThePictureAndAttributesSay) {
  const std::vector<TextCase> cases = {
      {"plain typing", "s10", "", None, Typed("hello"), "hello"},
      {"upper case", "s10", "", [](ui::Control& c) { c.Upper(); }, Typed("abc dE"), "ABC DE"},
      {"narrow field scrolls over a longer variable", "s5", "", None, Typed("abcdefghijkl"), "abcdefghijkl"},
      {"insert pushes the rest right", "s20", "world", [](ui::Control& c) { c.Insert(); },
       Typed("hello "), "hello world"},
      {"overwrite replaces", "s20", "world", [](ui::Control& c) { c.Overwrite(); }, Typed("W"), "World"},
      {"insert in a full variable cuts the last character", "s20", "abcdefghijklmnopqrst",
       [](ui::Control& c) { c.Insert(); }, Typed("X"), "Xabcdefghijklmnopqrs"},
      {"Ins toggles a field without a fixed mode", "s20", "world", None, Typed("hello ", {ui::kIns}),
       "hello world"},
      {"Ins does not toggle a field fixed to overwrite", "s20", "world",
       [](ui::Control& c) { c.Overwrite(); }, Typed("W", {ui::kIns}), "World"},
      {"left-justified drops leading blanks", "s10", "", [](ui::Control& c) { c.Left(); }, Typed("  abc"), "abc"},
      {"leading blanks stay without left-justify", "s10", "", None, Typed(" WINDOWS |"), " WINDOWS |"},
      {"backspace deletes before the cursor", "s10", "", None, {'a', 'b', 'c', 'd', ui::kBackspace}, "abc"},
      {"del deletes under the cursor", "s10", "abc", None, {ui::kDel}, "bc"},
      {"end then typing appends", "s20", "abc", None, Typed("def", {ui::kEnd}), "abcdef"},
      {"upper case leaves the stored text of other fields alone", "s10", "MiXed", [](ui::Control& c) { c.Upper(); },
       {ui::kEnd}, "MiXed"},
  };
  for (const TextCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    ui::VirtualSession session;
    // The variable holds 20 characters whatever the picture says. The picture "s5" therefore
    // limits only what is visible, and all 12 letters typed are stored.
    rt::FString<20> var(tc.initial);
    ui::Control entry = ui::Entry(2, 2, tc.picture, &var);
    // The attributes must be set before the window is built from the entry.
    tc.attributes(entry);
    ui::Window w({.height = 5, .width = 40, .controls = {entry}});
    w.Open();
    // The whole input is queued before Accept, which reads it until a key ends the field. Without
    // the closing Enter it would run out and throw.
    for (int k : tc.keys) session->Key(k);
    session->Key(ui::kEnter);
    EXPECT_EQ(w.Accept(), 1);
    EXPECT_EQ(ui::LastKey(), ui::kEnter);
    EXPECT_EQ(var.str(), tc.stored);
  }
}

// Here picture and variable are both 4 long. The keys after "abcd" are dropped and do not replace
// earlier letters; Enter still completes the field.
TEST(UiEntryText, TypingIsCutAtTheVariablesLength) {
  ui::VirtualSession session;
  rt::FString<4> var;
  ui::Window w({.height = 5, .width = 40, .controls = {ui::Entry(2, 2, "s4", &var)}});
  w.Open();
  session->Type("abcdefg");
  session->Key(ui::kEnter);
  EXPECT_EQ(w.Accept(), 1);
  EXPECT_EQ(var.str(), "abcd");
}

// After ten letters the cursor stands behind the j. The five columns then show the last four
// letters and the blank under the cursor.
TEST(UiEntryText, NarrowFieldShowsTheEndWhileEditingAndTheStartAfterwards) {
  ui::VirtualSession session;
  rt::FString<30> var;
  rt::FString<5> other;
  ui::Window w({.row = 1, .col = 1, .height = 5, .width = 40, .frame = ui::Frame::kNone,
                .controls = {ui::Entry(2, 2, "s5", &var), ui::Entry(3, 2, "s5", &other)}});
  w.Open();
  session->Type("abcdefghij");
  session->Key(ui::kF10);  // not a key of the entry: the script ends while the field is still edited
  EXPECT_THROW(w.Accept(), ui::ScriptExhausted);
  // Without a frame and with the window at row 1, column 1, the field's column 2 is index 1 of the
  // row string.
  EXPECT_EQ(session->Row(2).substr(1, 5), "ghij ");
}

// The cursor is in the first field, so the second shows its value from the beginning. No key is
// needed: the state right after Open is checked.
TEST(UiEntryText, NarrowFieldShowsTheStartOfTheValueWhenNotEdited) {
  ui::VirtualSession session;
  rt::FString<5> other;
  rt::FString<30> shown("abcdefghij");
  ui::Window w({.row = 1, .col = 1, .height = 5, .width = 40, .frame = ui::Frame::kNone,
                .controls = {ui::Entry(2, 2, "s5", &other), ui::Entry(3, 2, "s5", &shown)}});
  w.Open();
  EXPECT_EQ(session->Row(3).substr(1, 5), "abcde");
}

// One number field: the digits typed, the value stored and the text the field shows once
// completed.
struct NumberCase {
  const char* name;
  const char* picture;
  int initial;
  std::string typed;
  int stored;
  const char* shown;  // the field's text after completion
};

// In "n_4" up to four digits stand to the right with blanks in front, so 12 shows as "  12". In
// "n8" the comma takes room as well: six digits and a comma fill 7 of the 8 columns, and a seventh
// digit is refused. Letters and signs are skipped, which makes "1a-2" the number 12. A number too
// large for the variable is stored as the largest value, 2147483647 for 32 bits, and does not wrap
// round.
TEST(UiEntryNumber, DigitsAreTypedCutAndShownAsThePictureSays) {
  const std::vector<NumberCase> cases = {
      {"n_4 typing", "n_4", 0, "12", 12, "  12"},
      {"n_4 cuts at four digits", "n_4", 0, "123456", 1234, "1234"},
      {"n_4 ignores letters and signs", "n_4", 0, "1a-2", 12, "  12"},
      {"n_4 overwrites the old value", "n_4", 9876, "5", 5876, "5876"},
      {"n_4 zero shows with leading blanks", "n_4", 0, "", 0, "   0"},
      {"n8 groups digits", "n8", 0, "123456", 123456, " 123,456"},
      {"n8 holds at most six digits", "n8", 0, "12345678", 123456, " 123,456"},
      {"n8 small number", "n8", 0, "42", 42, "      42"},
      {"n1 one digit", "n1", 0, "73", 7, "7"},
      {"n2 two digits", "n2", 0, "42", 42, "42"},
      {"more digits than the variable holds keep its largest value", "n_20", 0, "99999999999999999999",
       2147483647, "          2147483647"},
  };
  for (const NumberCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    ui::VirtualSession session;
    rt::Long var(tc.initial);
    // Fixed to overwrite, so a digit replaces the one under the cursor: 5 typed over 9876 gives
    // 5876.
    ui::Window w({.height = 5, .width = 40, .controls = {ui::Entry(2, 2, tc.picture, &var).Overwrite()}});
    w.Open();
    session->Type(tc.typed);
    session->Key(ui::kEnter);
    EXPECT_EQ(w.Accept(), 1);
    EXPECT_EQ(static_cast<int32_t>(var), tc.stored);
    EXPECT_EQ(w.FieldText(1), tc.shown);
  }
}

// The limit follows the bound variable, not the picture: "n_4" has room for 300, but the byte
// takes 255. Wrapping round would have given 44.
TEST(UiEntryNumber, ByteAndInt32VariablesAreBound) {
  ui::VirtualSession session;
  rt::Byte small = 0;
  int32_t plain = 0;
  ui::Window w({.height = 5, .width = 40,
                .controls = {ui::Entry(2, 2, "n_4", &small), ui::Entry(3, 2, "n_4", &plain)}});
  w.Open();
  session->Type("300");  // more than a BYTE holds: kept at its largest value
  session->Key(ui::kTab);
  session->Type("77");
  session->Key(ui::kEnter);
  // Both fields are typed ahead. Tab ends the first Accept and moves on to field 2, where Enter
  // ends the second.
  EXPECT_EQ(w.Accept(), 1);
  EXPECT_EQ(w.Accept(), 2);
  EXPECT_EQ(small, 255);
  EXPECT_EQ(plain, 77);
}

TEST(UiEntry, DisplayOnlyFieldIsSkippedByTheCursor) {
  ui::VirtualSession session;
  rt::FString<10> action("shown");
  rt::FString<10> typed;
  ui::Window w({.height = 5, .width = 40,
                .controls = {ui::Entry(2, 2, "s10", &action).DisplayOnly(), ui::Entry(3, 2, "s10", &typed)}});
  w.Open();
  // Field 1 is passed over as soon as the window opens, before any key is read.
  EXPECT_EQ(w.Selected(), 2);
  session->Type("x");
  session->Key(ui::kEnter);
  EXPECT_EQ(w.Accept(), 2);
  EXPECT_EQ(typed.str(), "x");
  EXPECT_EQ(action.str(), "shown");
  w.Select(1);  // a form that selects the display-only field gets the next one
  session->Key(ui::kEnter);
  EXPECT_EQ(w.Accept(), 2);
}

// Changed() speaks of the latest Accept. The first Enter completes "*.*" as it was; the second
// round goes to the end and adds a question mark. The window has only one field, so Accept returns
// 1 both times.
TEST(UiEntry, ChangedTellsWhetherTheCompletedValueDiffers) {
  ui::VirtualSession session;
  rt::FString<10> mask("*.*");
  ui::Window w({.height = 5, .width = 40, .controls = {ui::Entry(2, 2, "s10", &mask)}});
  w.Open();
  session->Key(ui::kEnter);
  session->Keys({ui::kEnd, '?', ui::kEnter});
  EXPECT_EQ(w.Accept(), 1);
  EXPECT_FALSE(w.Changed());
  EXPECT_EQ(w.Accept(), 1);
  EXPECT_TRUE(w.Changed());
  EXPECT_EQ(mask.str(), "*.*?");
}

}  // namespace
