// Keyboard and mouse input, the type-ahead, the last key code, writing outside fields and the beep.
#pragma once

#include <string_view>

#include "runtime/ui/colours.h"
#include "runtime/ui/keys.h"

namespace rt::ui {

// The key code that ended the last accept (or was read last); procedures set it to pass requests.
int LastKey();
void SetLastKey(int key);

// The type-ahead: keys put here are read before the keyboard's, in order.
void PutKey(int key);
void PutString(std::string_view cp437);  // each character as its key code

// True when a key is in the type-ahead or waiting at the keyboard (never waits).
bool KeyWaiting();
// Waits for a key or mouse click and returns its code; F1 is returned like any key.
int ReadKey();
// The key that would be read next, without taking it; 0 when none is waiting (never waits).
int WaitingKey();

// Where the last mouse event happened (1-based screen row and column).
int MouseRow();
int MouseColumn();

// Writes a text at a row and column of the screen, outside any field (cut at column 80).
void WriteAt(int row, int col, std::string_view cp437, Attr attr = kNormal);
// Writes a text centred in a width from a column (the step and debug lines of the processing run).
void WriteCentred(int row, int col, int width, std::string_view cp437, Attr attr = kNormal);

// A beep of a frequency (Hz) and duration (milliseconds); the terminal can only ring its bell.
void Beep(int hz, int ms);

// The time of day in hundredths of a second is rt::ClockHundredths() (runtime/dates.h).

}  // namespace rt::ui
