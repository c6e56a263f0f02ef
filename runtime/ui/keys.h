// Key codes of the window layer: the numbers the program's procedures compare LastKey() with.
#pragma once

namespace rt::ui {

// A printable key is its character code (32 to 255, code page 437).
constexpr int kEsc = 256;
constexpr int kEnter = 257;
constexpr int kBackspace = 258;
constexpr int kTab = 259;
constexpr int kHome = 261;
constexpr int kUp = 262;
constexpr int kPgUp = 263;
constexpr int kLeft = 265;
constexpr int kRight = 266;
constexpr int kKeypadPlus = 267;
constexpr int kEnd = 268;
constexpr int kDown = 269;
constexpr int kPgDn = 270;
constexpr int kIns = 271;
constexpr int kDel = 272;
constexpr int kCtrlEnter = 280;
constexpr int kCtrlPgUp = 284;
constexpr int kCtrlPgDn = 288;
// Produced by no key: asks a browse for select mode.
constexpr int kSelectRequest = 274;

// Shift+Tab: the Shift block starts at 768 (768 + 3 for Tab, after Esc, Enter, Backspace).
constexpr int kShiftTab = 771;

// Ctrl+letter: 512 + the capital letter (Ctrl+X is 600).
constexpr int kCtrlBase = 512;
constexpr int CtrlKey(char letter) { return kCtrlBase + ((letter >= 'a' && letter <= 'z') ? letter - 32 : letter); }
constexpr int kCtrlX = CtrlKey('X');

// Alt+character: 1024 + the capital letter or the digit (Alt+N is 1102, Alt+2 is 1074).
constexpr int kAltBase = 1024;
constexpr int AltKey(char c) { return kAltBase + ((c >= 'a' && c <= 'z') ? c - 32 : c); }
constexpr int kAlt2 = AltKey('2');
constexpr int kAlt3 = AltKey('3');
constexpr int kAlt4 = AltKey('4');
constexpr int kAlt5 = AltKey('5');
constexpr int kAltN = AltKey('N');
// The letter or digit of an Alt key, 0 for any other key.
constexpr char AltLetter(int key) {
  return (key > kAltBase + 32 && key < kAltBase + 127) ? static_cast<char>(key - kAltBase) : 0;
}

// A letter or digit typed alone, upper case (as hot letters are compared); 0 for any other key.
constexpr char TypedLetter(int key) {
  if (key >= 'a' && key <= 'z') return static_cast<char>(key - 'a' + 'A');
  return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') ? static_cast<char>(key) : 0;
}

// F1 to F10: 2048 + n (F5 is 2053).
constexpr int kFunctionBase = 2048;
constexpr int FunctionKey(int n) { return kFunctionBase + n; }
constexpr int kF1 = FunctionKey(1);
constexpr int kF5 = FunctionKey(5);
constexpr int kF10 = FunctionKey(10);

// Mouse: the left button; MouseRow()/MouseColumn() tell where (screen row and column, 1-based).
constexpr int kMouseClick = 4000;
constexpr int kMouseDoubleClick = 4002;

constexpr bool IsPrintable(int key) { return key >= 32 && key <= 255 && key != 127; }
constexpr bool IsMouse(int key) { return key == kMouseClick || key == kMouseDoubleClick; }

}  // namespace rt::ui
