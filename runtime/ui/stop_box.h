// The stop box: the modal "System Status Window" that reports a halt and offers Continue, Halt, System.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rt::ui {

// Shows the text (broken into lines at each LF CR pair, bytes 0Ah 0Dh, and wrapped) under the heading
// "Application Halted By STOP Command". " &Continue |" returns; " &Halt |" ends the program with exit
// code 0 by throwing rt::ProgramEnd{0} (runtime/program_end.h), which the entry point catches (a
// caller that must end with another code catches it and ends with its own); " &System |" runs the
// command interpreter (RunCommandInterpreter, runtime/ui/command_interpreter.h) and shows the box
// again. Unattended: the text goes to standard error and the box takes Continue.
void StopBox(std::string_view text);

// The lines the box shows for a text at a width (also used by the help viewer).
std::vector<std::string> BreakStopText(std::string_view text, size_t width);

}  // namespace rt::ui
