// Window internals shared by the window's source files: its state and the key handlers of the control kinds.
#pragma once

#include <string>
#include <vector>

#include "runtime/ui/colours.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/detail/picture.h"
#include "runtime/ui/screen.h"
#include "runtime/ui/session.h"
#include "runtime/ui/window.h"

namespace rt::ui {

namespace detail {

// What a field's handler made of a key or click: keep reading input, or end the accept on the
// field and stay there or move the cursor to the next or previous field.
enum class Outcome { kContinue, kEndStay, kEndNext, kEndPrevious };

// How the fields of one control kind take input while they have the cursor.
struct FieldKeys {
  bool letters_are_hot;  // a letter alone works as its Alt+letter (the field takes no typing)
  // The field's own hot letter; kContinue moves the cursor into the field.
  Outcome (*press)(Window::State& s, int field);
  // A key the window did not take for itself, also a hot letter no field answers to.
  Outcome (*key)(Window::State& s, int field, int key);
  // A click on the field, which has the cursor by then.
  Outcome (*click)(Window::State& s, int field, const InputEvent& event);
};

// The press of a field that its hot letter only moves the cursor into.
Outcome MoveInOnly(Window::State& s, int field);

extern const FieldKeys kEntryKeys;
extern const FieldKeys kOptionKeys;
extern const FieldKeys kCheckKeys;
extern const FieldKeys kButtonKeys;
extern const FieldKeys kListKeys;

using ListEndKeys = ListEnds;
// What a list field does with a key, ending on the given keys.
Outcome ListKey(Window::State& s, int field, int key, const ListEndKeys& ends);
// The keys that move a list's highlight or shift its lines and never end the field by themselves.
bool IsListMove(int key);

// The hot letter a key stands for: an Alt+letter's, or a letter's own where letters are hot; 0 none.
char KeyHotLetter(int key, bool letters_are_hot);

}  // namespace detail

struct FieldState {
  size_t control = 0;  // index into the declaration's controls
  bool enabled = true;
  detail::Picture picture;  // entries
  int highlight = 0;   // lists: highlighted entry (1-based); 0 = none yet
  int top = 0;         // lists: first body entry shown
  int shift = 0;       // lists: columns scrolled sideways
};

struct Window::State {
  WindowDecl decl;
  ColourScheme scheme;
  int row = 1, col = 1;
  bool open = false;
  SavedArea saved;
  std::vector<FieldState> fields;  // index = field number - 1
  int selected = 0;
  int completed = 0;
  bool changed = false;
  bool completing = false;
  int walk_next = 0;
  // The entry being edited.
  int editing = 0;
  std::string edit;
  int cursor = 0;
  int offset = 0;
  bool insert_mode = false;
  std::string value_on_entry;

  const Control& C(int field) const { return decl.controls[fields[static_cast<size_t>(field - 1)].control]; }
  FieldState& F(int field) { return fields[static_cast<size_t>(field - 1)]; }
  const FieldState& F(int field) const { return fields[static_cast<size_t>(field - 1)]; }
  const detail::FieldKeys& Keys(int field) const;
  int Count() const { return static_cast<int>(fields.size()); }
  bool Valid(int field) const { return field >= 1 && field <= Count(); }
  bool Selectable(int field) const { return Valid(field) && F(field).enabled && !C(field).display_only; }
  int ScreenRow(const Control& c) const { return row + c.row - 1; }
  int ScreenCol(const Control& c) const { return col + c.col - 1; }
  // The field drawn as the one taking input.
  bool ShownCurrent(int field) const { return open && field == selected && !completing; }

  // Drawing.
  void DrawWindow();
  void DrawFields();
  void DrawDecoration(const Control& c);
  void DrawField(int field);
  void DrawEntry(int field);
  void DrawCheck(int field);
  void DrawMarked(int r, int k, const char brackets[2], uint8_t mark, Attr box, Attr caption, const std::string& text);
  Attr CaptionAttr(int field) const;                 // a check box's or option group's caption
  Attr MarkAttr(int field, bool highlighted) const;  // its mark between brackets
  void DrawOptions(int field);
  void DrawButton(int field);
  void DrawList(int field);
  void PlaceCursor();

  // Lists.
  int ListCount(const Control& c) const { return c.lines.count ? static_cast<int>(c.lines.count()) : 0; }
  int ListBodyRows(const Control& c) const;
  int ListTextWidth(const Control& c) const;
  int ListWidest(const Control& c) const;
  bool ListWide(const Control& c) const;
  void ClampList(int field);

  // Entries and option groups.
  std::string ShownText(int field) const;
  bool EditKey(int key);
  int OptionChoice(int field) const;
  void ChooseOption(int field, int option);

  // Moving between fields and ending an accept.
  void EnterField(int field);
  void StoreField();
  int NextSelectable(int from, int step) const;
  void MoveTo(int field);
  void MoveInto(int field);
  int Finish(int field, detail::Outcome how);
  // Esc with no Esc button: the field's edit is kept, the accept ends with no field.
  int EndByEsc();
  int FieldAt(int screen_row, int screen_col) const;
  int PressedButton(int current, int key) const;
  int FindHot(char letter, bool& is_prompt_target) const;
  bool Walked(int field) const;
  bool WalkStep(int& result);
  void SetEnabled(int first, int last, bool on);
};

}  // namespace rt::ui
