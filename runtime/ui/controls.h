// Controls declared as data: prompts, texts, entry fields with pictures, option groups, check
// boxes, buttons and lists over queues. Numbered fields are counted 1, 2, ... in declaration order.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/queue.h"
#include "runtime/ui/binding.h"
#include "runtime/ui/colours.h"

namespace rt::ui {

// Rows and columns of controls are 1-based and relative to the window's top-left corner (the
// frame's corner when it has one).
enum class ControlKind {
  // Not numbered: drawn only.
  kPrompt,    // a label; its "&" letter (Alt+letter) selects the next numbered field
  kText,      // fixed text
  kGroupBox,  // a frame with a caption around other controls
  kLine,      // a horizontal line
  // Numbered fields.
  kEntry,
  kOptions,
  kCheck,
  kButton,
  kList,
};

// The lines a list shows: how many, and line n (1-based) as code page 437 text.
struct ListSource {
  std::function<size_t()> count{};
  std::function<std::string_view(size_t)> line{};
};

// A queue's entries as list lines: each entry shows its record's bytes as stored.
template <typename Record>
ListSource QueueLines(const Queue<Record>& queue) {
  return {[&queue] { return queue.Count(); },
          [&queue](size_t n) {
            return std::string_view(reinterpret_cast<const char*>(&queue.At(n)), sizeof(Record));
          }};
}

// The keys that end a list field on its highlighted entry, taken before the list's own moves
// (Up, Down, PgUp and PgDn end it anyway on the first or last line).
struct ListEnds {
  bool printable = false;  // every printable character
  std::vector<int> keys{};
};

struct OptionDecl {
  int row = 0, col = 0;
  std::string text{};  // "&" marks the hot letter; the variable receives the text without it
};

// How an entry takes typed characters.
enum class Typing {
  kWindowDefault,  // overwrite, Ins toggles insert
  kInsert,
  kOverwrite,
};

struct Control {
  ControlKind kind = ControlKind::kText;
  int row = 0, col = 0;
  int height = 1, width = 0;
  std::string text{};          // prompt, text, caption ("&" hot letter, "|" ends it), group caption
  std::string picture{};       // entries: "s40", "n_4", "n8", "n1", "n2"
  Binding var{};
  std::vector<OptionDecl> options{};
  ListSource lines{};
  int key = 0;               // buttons: the key that presses the button from any field
  std::vector<int> alerts{};   // entries and lists: keys that complete the field with that key code
  Attr colour = 0;           // 0 = the window's scheme
  bool required = false;
  bool upper = false;
  bool left = false;         // left-justified: leading blanks removed when the field is completed
  Typing typing = Typing::kWindowDefault;
  bool display_only = false; // shown, skipped by the cursor, never selectable
  int fixed = 0;             // lists: entries that stay at the top as heading lines
  bool scroll_bars = false;  // lists: vertical (and, for wide lines, horizontal) scroll bar
  std::optional<ListEnds> ends{};  // lists: the keys that end the field; none = printable characters,
                                   // Backspace, Enter, Ins, Del, Ctrl+Enter, Ctrl+PgUp and Ctrl+PgDn

  // Attributes, chainable: Entry(...).Required().Upper().Alert(kF5)
  Control& Required() { required = true; return *this; }
  Control& Upper() { upper = true; return *this; }
  Control& Left() { left = true; return *this; }
  Control& Insert() { typing = Typing::kInsert; return *this; }
  Control& Overwrite() { typing = Typing::kOverwrite; return *this; }
  Control& DisplayOnly() { display_only = true; return *this; }
  Control& Alert(int k) { alerts.push_back(k); return *this; }
  Control& Key(int k) { key = k; return *this; }
  Control& Fixed(int heading_lines) { fixed = heading_lines; return *this; }
  Control& ScrollBars() { scroll_bars = true; return *this; }
  Control& Ends(ListEnds keys) { ends = std::move(keys); return *this; }
  Control& Colour(Attr a) { colour = a; return *this; }

  bool numbered() const { return kind >= ControlKind::kEntry; }
};

Control Prompt(int row, int col, std::string text);
Control Text(int row, int col, std::string text, Attr colour = 0);
Control GroupBox(int row, int col, int height, int width, std::string caption = {});
Control Line(int row, int col, int width);

// An entry field. Pictures: "sN" text shown N wide (the variable may be longer: it scrolls
// sideways while edited); "n_N" a number of N digits with leading blanks; "nN" a number in N
// positions with digits grouped by commas (n8: up to 999,999; n1 and n2 are plain 1 and 2 digits).
Control Entry(int row, int col, std::string picture, Binding var);
// An option group (one field): the variable receives the chosen option's text cut to its width.
Control Options(int row, int col, int height, int width, std::string caption, Binding var,
                std::vector<OptionDecl> options);
// A check box: the variable holds 1 (on) or 0 (off).
Control Check(int row, int col, std::string text, Binding var);
// A button: Enter, Space, the hot letter (Alt+letter, or the letter alone when the cursor is on a
// button, check box or option group), a mouse click, or its Key() anywhere press it.
Control Button(int row, int col, std::string caption);
// A list over lines (a queue: List(r, c, h, w, QueueLines(queue))).
Control List(int row, int col, int height, int width, ListSource lines);
template <typename Record>
Control List(int row, int col, int height, int width, const Queue<Record>& queue) {
  return List(row, col, height, width, QueueLines(queue));
}

// The caption as shown: without "&" and without "|" and what follows it.
std::string CaptionText(std::string_view caption);
// The hot letter (capital) of a caption, 0 when it has none.
char HotLetter(std::string_view caption);

}  // namespace rt::ui
