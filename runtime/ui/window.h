// Windows declared as data and the accept loop over their numbered fields.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ui/colours.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/screen.h"

namespace rt::ui {

enum class Frame {
  kNone,
  kSingle,
  kDouble,
  kBlock,      // solid top row and side columns, half-block bottom row
  kFullBlock,  // full-block characters all round
};

struct WindowDecl {
  int row = 0, col = 0;          // screen position of the top-left corner; 0 = centred
  int height = 25, width = 80;
  std::string title{};             // centred in the top row
  Frame frame = Frame::kSingle;
  bool shadow = false;
  ColourScheme colours{};        // zero members take the look's defaults
  std::string help_id{};           // F1 opens the help file at this section
  std::vector<int> alerts{};       // keys that end an accept in any field (Alt+2, keypad "+", Esc ...)
  std::vector<Control> controls{}; // fields numbered 1, 2, ... in order; prompts, texts not counted

  // The number of the field bound to a variable (FieldNumber(&KEY.PATH)), or of the field whose
  // caption is the given one, compared as shown and without outer blanks (FieldNumber("&Ok")
  // finds "  &Ok  |"); 0 when no field has it. The first of two such fields counts.
  int FieldNumber(Binding var) const;
  int FieldNumber(std::string_view caption) const;
  // The number of the nth list field (1 = the first list declared), which has no variable or
  // caption to be found by; 0 when there are fewer lists.
  int ListField(int nth = 1) const;
};

class Window {
 public:
  explicit Window(WindowDecl decl);
  ~Window();  // closes the window when it is still open
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Draws the window over what is on screen (which Close puts back) and displays all fields.
  // The first enabled selectable field becomes the selected one.
  void Open();
  void Close();
  bool IsOpen() const;

  // Runs input until a field ends and returns it: the field number, 0 for none (Esc without an
  // Esc button, a click outside any field). While a completion of all fields is running, returns
  // each walked field in turn without waiting for input (see CompleteAll).
  int Accept();
  int Completed() const;  // the field that ended the last accept
  int Selected() const;   // the field the next accept edits; 0 = none (the completion has passed the end)
  // Makes a field current. For a list, line names the entry to highlight (1-based, heading lines
  // counted). Selecting a field stops a running completion.
  void Select(int field, int line = 0);
  // Moves a list's highlight to a line (1-based, heading lines counted) without making it current.
  void Highlight(int field, int line);
  // Starts the completion of all fields: the walk goes from field 1 over every enabled field that
  // is not display-only and not a button; Accept returns each of them in turn. It stops at the first
  // enabled required field that is blank or zero, which becomes the selected field and takes input;
  // once past the last field no field is selected.
  void CompleteAll();
  // True when the completed field's value differs from its value when the field was entered.
  bool Changed() const;
  // For work that runs with the window open (loading a long list): takes the keys already waiting
  // that only move within the selected list, without waiting for more, and an Esc, which ends it;
  // any other key stays waiting for the next accept. True when it took an Esc.
  bool TakeWaitingMoves();

  // Blanks an entry field's variable (zero for a number) and repaints the field.
  void Blank(int field);
  // Repaints fields from their variables: all, one, or a range.
  void Display();
  void Display(int field);
  void Display(int first, int last);
  void Enable(int first, int last = 0);   // last 0 = just first
  void Disable(int first, int last = 0);
  bool IsEnabled(int field) const;

  int FieldCount() const;
  // As WindowDecl::FieldNumber.
  int FieldNumber(Binding var) const;
  int FieldNumber(std::string_view caption) const;
  // The field's shown text (an entry as displayed, a list's highlighted line, an option's text).
  std::string FieldText(int field) const;
  // Screen position (1-based) and size of a field.
  int FieldRow(int field) const;
  int FieldColumn(int field) const;
  int FieldWidth(int field) const;
  int FieldHeight(int field) const;
  // The lines a list can show at once, its heading lines counted: a list with scroll bars keeps its
  // bottom row for the sideways bar that lines wider than the list bring.
  int ListPageRows(int field) const;
  // A list's highlighted entry (1-based, heading lines counted), an option group's chosen option
  // (1-based, 0 none), a check box's state.
  int Choice(int field) const;

  // The window's screen position and size (after centring).
  int Row() const;
  int Column() const;
  const WindowDecl& Decl() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace rt::ui
