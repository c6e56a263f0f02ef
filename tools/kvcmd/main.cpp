// kvcmd: the command interpreter that carries out Kestrova's batch files ("/C command") or prompts.
#include <cstring>
#include <iostream>
#include <string>

#include "runtime/dos_view.h"
#include "runtime/settings.h"
#include "tools/kvcmd/interpreter.h"

int main(int argc, char** argv) {
  // Only what stands before /C is read for settings (DRIVE_x=...); the command after it is DOS text.
  int command_at = argc;
  for (int i = 1; i < argc; ++i) {
    if (strcasecmp(argv[i], "/C") == 0) {
      command_at = i;
      break;
    }
  }
  rt::Config().Init(command_at, argv);
  rt::Dos().Init(rt::Config());
  kvcmd::Interpreter interpreter;
  kvcmd::CommandIo io{std::cin, std::cout};
  if (command_at == argc) {
    interpreter.RunInteractive(io);
    return 0;
  }
  std::string command;
  for (int i = command_at + 1; i < argc; ++i) command += std::string(i > command_at + 1 ? " " : "") + argv[i];
  interpreter.RunLine(command, io);
  std::cout.flush();
  return interpreter.LastResult();
}
