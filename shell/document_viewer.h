// About: the operator's manual KESTROVA.DOC in a list that fills the screen, printable to a DOS device.
#pragma once

namespace kv {

// Loads KESTROVA.DOC (from the current directory, else from beside the program) with its progress
// shown, lets the operator scroll it, switch between 25 and 50 lines and print it; every way out
// gives back the screen size it found.
void ViewDocumentation();

}  // namespace kv
