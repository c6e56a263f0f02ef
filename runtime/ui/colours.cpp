// The colour translation table and the two looks' default colour schemes.
#include "runtime/ui/colours.h"

#include "runtime/ui/screen.h"

namespace rt::ui {
namespace {

// Keeps one colour table for the whole program and merges a window's wished colours with the
// current look's defaults. The table is a function-local static, so it starts as the identity on
// first use, even when that use comes from another file's static initialiser. SetColourTable
// replaces it, and TranslateColour sees the new entries from the next call on.
ColourTable& Table() {
  static ColourTable table = IdentityColourTable();
  return table;
}

// MakeAttr puts the background in the high nibble: black (0) on cyan (3) is 0x30.
constexpr ColourScheme kTextLook{
    .window = MakeAttr(kWhite, kBlue),
    .frame = MakeAttr(kWhite, kBlue),
    .title = MakeAttr(kYellow, kBlue),
    .prompt = MakeAttr(kWhite, kBlue),
    .entry = MakeAttr(kBlack, kCyan),
    .entry_selected = MakeAttr(kWhite, kBlack),
    .button = MakeAttr(kBlack, kLightGray),
    .button_selected = MakeAttr(kWhite, kGreen),
    .hot_letter = MakeAttr(kRed, kBlack),
    .list = MakeAttr(kBlack, kCyan),
    .list_highlight = MakeAttr(kWhite, kBlack),
    .list_heading = MakeAttr(kBlue, kCyan),
    .disabled = MakeAttr(kDarkGray, kBlack),
    .menu = MakeAttr(kBlack, kLightGray),
    .menu_selected = MakeAttr(kWhite, kGreen),
};

constexpr ColourScheme kGraphicLook{
    .window = MakeAttr(kBlack, kLightGray),
    .frame = MakeAttr(kWhite, kLightGray),
    .title = MakeAttr(kWhite, kBlue),
    .prompt = MakeAttr(kBlack, kLightGray),
    .entry = MakeAttr(kBlack, kWhite),
    .entry_selected = MakeAttr(kWhite, kBlue),
    .button = MakeAttr(kBlack, kCyan),
    .button_selected = MakeAttr(kWhite, kBlue),
    .hot_letter = MakeAttr(kRed, kBlack),
    .list = MakeAttr(kBlack, kWhite),
    .list_highlight = MakeAttr(kWhite, kBlue),
    .list_heading = MakeAttr(kBlue, kWhite),
    .disabled = MakeAttr(kDarkGray, kBlack),
    .menu = MakeAttr(kBlack, kLightGray),
    .menu_selected = MakeAttr(kWhite, kBlue),
};

}  // namespace

ColourTable IdentityColourTable() {
  ColourTable t{};
  // The counter is an int because an 8-bit Attr would wrap from 255 to 0 and the loop would never
  // end.
  for (int i = 0; i < 256; ++i) t[i] = static_cast<Attr>(i);
  return t;
}

const ColourTable& CurrentColourTable() { return Table(); }
// The table is copied in, so the caller's own may go away afterwards.
void SetColourTable(const ColourTable& table) { Table() = table; }
// An Attr has 8 bits, so it cannot index past the 256 entries.
Attr TranslateColour(Attr a) { return Table()[a]; }

ColourScheme ResolveScheme(const ColourScheme& wanted) {
  // The look is asked for on each call, so a scheme resolved earlier does not follow a later
  // change of look.
  ColourScheme s = GraphicLook() ? kGraphicLook : kTextLook;
  // Zero is also black on black, so a scheme cannot ask for that pair. With only title set to
  // 0x1E, the other members keep the look's colours. A new ColourScheme member needs its own take
  // line, or the caller's value is ignored.
  auto take = [](Attr& into, Attr from) { if (from != 0) into = from; };
  take(s.window, wanted.window);
  take(s.frame, wanted.frame);
  take(s.title, wanted.title);
  take(s.prompt, wanted.prompt);
  take(s.entry, wanted.entry);
  take(s.entry_selected, wanted.entry_selected);
  take(s.button, wanted.button);
  take(s.button_selected, wanted.button_selected);
  take(s.hot_letter, wanted.hot_letter);
  take(s.list, wanted.list);
  take(s.list_highlight, wanted.list_highlight);
  take(s.list_heading, wanted.list_heading);
  take(s.disabled, wanted.disabled);
  take(s.menu, wanted.menu);
  take(s.menu_selected, wanted.menu_selected);
  return s;
}

}  // namespace rt::ui
