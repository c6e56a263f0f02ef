// The control builders and caption helpers.
#include "runtime/ui/controls.h"

#include <cctype>

namespace rt::ui {

// Strips caption markup, finds hot letters and builds Control values; nothing is shared between
// calls. A builder fills in what its kind needs and leaves the other members at their defaults for
// the chainable setters to change. CaptionText and HotLetter must read the markup alike: "|" ends
// the caption and "&&" is a literal ampersand, so "Save && &Exit|x" shows as "Save & Exit" with
// hot letter E.
std::string CaptionText(std::string_view caption) {
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    char c = caption[i];
    if (c == '|') break;
    if (c == '&' && i + 1 < caption.size() && caption[i + 1] == '&') { out += '&'; ++i; continue; }
    if (c == '&') continue;
    out += c;
  }
  return out;
}

char HotLetter(std::string_view caption) {
  // Stopping one short keeps caption[i + 1] in range; a trailing "&" therefore marks nothing.
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] == '|') break;
    if (caption[i] == '&') {
      // Both characters are skipped, otherwise the second "&" would make B the hot letter of
      // "A&&B".
      if (caption[i + 1] == '&') { ++i; continue; }
      // toupper is undefined for negative values, which a plain char above 127 can have.
      return static_cast<char>(std::toupper(static_cast<unsigned char>(caption[i + 1])));
    }
  }
  return 0;
}

Control Prompt(int row, int col, std::string text) {
  Control c;
  c.kind = ControlKind::kPrompt;
  c.row = row;
  c.col = col;
  // Measured before the move below, which may leave text empty.
  c.width = static_cast<int>(CaptionText(text).size());
  c.text = std::move(text);
  return c;
}

Control Text(int row, int col, std::string text, Attr colour) {
  Control c;
  c.kind = ControlKind::kText;
  c.row = row;
  c.col = col;
  // The raw length counts, since fixed text is not treated as a caption here: "A&B" is 3 wide.
  c.width = static_cast<int>(text.size());
  c.text = std::move(text);
  c.colour = colour;
  return c;
}

Control GroupBox(int row, int col, int height, int width, std::string caption) {
  Control c;
  c.kind = ControlKind::kGroupBox;
  c.row = row;
  c.col = col;
  c.height = height;
  c.width = width;
  c.text = std::move(caption);
  return c;
}

Control Line(int row, int col, int width) {
  Control c;
  c.kind = ControlKind::kLine;
  c.row = row;
  c.col = col;
  c.width = width;
  return c;
}

Control Entry(int row, int col, std::string picture, Binding var) {
  Control c;
  c.kind = ControlKind::kEntry;
  c.row = row;
  c.col = col;
  // The picture is stored unparsed and width stays 0 at this point.
  c.picture = std::move(picture);
  c.var = var;
  return c;
}

Control Options(int row, int col, int height, int width, std::string caption, Binding var,
                std::vector<OptionDecl> options) {
  Control c;
  c.kind = ControlKind::kOptions;
  c.row = row;
  c.col = col;
  c.height = height;
  c.width = width;
  c.text = std::move(caption);
  c.var = var;
  c.options = std::move(options);
  return c;
}

Control Check(int row, int col, std::string text, Binding var) {
  Control c;
  c.kind = ControlKind::kCheck;
  c.row = row;
  c.col = col;
  c.text = std::move(text);
  // Uses c.text because text has been moved from; "&Print" gives 4 + 5 = 9.
  c.width = 4 + static_cast<int>(CaptionText(c.text).size());
  c.var = var;
  return c;
}

Control Button(int row, int col, std::string caption) {
  Control c;
  c.kind = ControlKind::kButton;
  c.row = row;
  c.col = col;
  c.text = std::move(caption);
  c.width = static_cast<int>(CaptionText(c.text).size());
  return c;
}

Control List(int row, int col, int height, int width, ListSource lines) {
  Control c;
  c.kind = ControlKind::kList;
  c.row = row;
  c.col = col;
  c.height = height;
  c.width = width;
  // The functions are stored, not called. Those from QueueLines hold a reference to the queue, so
  // it must outlive the control.
  c.lines = std::move(lines);
  return c;
}

}  // namespace rt::ui
