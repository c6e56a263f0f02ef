// Text colours and attributes, with bright backgrounds, and the colour translation table.
#pragma once

#include <array>
#include <cstdint>

namespace rt::ui {

using Attr = uint8_t;  // low nibble foreground, high nibble background (16 each: no blinking)

enum Colour : uint8_t {
  kBlack, kBlue, kGreen, kCyan, kRed, kMagenta, kBrown, kLightGray,
  kDarkGray, kLightBlue, kLightGreen, kLightCyan, kLightRed, kLightMagenta, kYellow, kWhite,
};

constexpr Attr MakeAttr(Colour fg, Colour bg) { return static_cast<Attr>(fg | (bg << 4)); }
constexpr Colour Foreground(Attr a) { return static_cast<Colour>(a & 0x0F); }
constexpr Colour Background(Attr a) { return static_cast<Colour>(a >> 4); }
constexpr Attr kNormal = MakeAttr(kLightGray, kBlack);  // colour 7

// Every attribute that is drawn goes through this table first (when it is written to the screen
// model, so the cells already on screen keep their colours when the table changes).
using ColourTable = std::array<Attr, 256>;

ColourTable IdentityColourTable();
const ColourTable& CurrentColourTable();
void SetColourTable(const ColourTable& table);
Attr TranslateColour(Attr a);

// Saves the current table and installs the identity table until it goes out of scope.
class StandardColours {
 public:
  StandardColours() : saved_(CurrentColourTable()) { SetColourTable(IdentityColourTable()); }
  ~StandardColours() { SetColourTable(saved_); }
  StandardColours(const StandardColours&) = delete;
  StandardColours& operator=(const StandardColours&) = delete;

 private:
  ColourTable saved_;
};

// The colours a window draws with; zero-initialised members mean "take the look's default".
struct ColourScheme {
  Attr window = 0;           // background and fixed texts
  Attr frame = 0;
  Attr title = 0;
  Attr prompt = 0;
  Attr entry = 0;            // entry fields, check boxes, option groups
  Attr entry_selected = 0;   // the field being edited
  Attr button = 0;
  Attr button_selected = 0;
  Attr hot_letter = 0;       // the "&" letter of captions and menus (only its foreground counts)
  Attr list = 0;
  Attr list_highlight = 0;
  Attr list_heading = 0;     // fixed heading entries of a list
  Attr disabled = 0;         // disabled fields (only its foreground counts)
  Attr menu = 0;             // pulldown bar and menus
  Attr menu_selected = 0;
};

// The look's default scheme (text or graphic look) with the given scheme's non-zero members on top.
ColourScheme ResolveScheme(const ColourScheme& wanted);

}  // namespace rt::ui
