// Entry point of kvrecast: converts the old data files of the current directory and says how it went.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "convert/converter.h"
#include "app/program_version.h"
#include "runtime/dos_view.h"
#include "runtime/settings.h"

namespace {

// Only a terminal is cleared: redirected output (a log of the upgrade) gets the lines alone.
void BlankTerminal() {
  const char* term = std::getenv("TERM");
  if (!::isatty(STDOUT_FILENO) || term == nullptr || std::strcmp(term, "dumb") == 0) return;
  std::fputs("\033[H\033[2J", stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  rt::Config().Init(argc, argv);
  const rt::CommandLineForm form{
      .program = "kvrecast",
      .version = kv::kProgramVersion,
      .switches = {},
      .usage = "kvrecast [NAME=value ...]\n"
               "  Converts KV_CONF and KV_TIC of earlier layouts in the current directory.\n"
               "  NAME=value   a setting (DRIVE_C=/srv/bbs)\n"
               "  --help       this text;  --version  the program's version\n"};
  if (auto answered = rt::AnswerCommandLine(rt::Config(), form, std::cout, std::cerr)) return *answered;
  rt::Dos().Init(rt::Config());
  BlankTerminal();
  return kv::ConvertDataFiles(std::cout);
}
