// kvcmd's MD, RD, CD and drive change, over the DOS view.
#include "tools/kvcmd/directory_commands.h"

#include <ostream>

#include "runtime/dos_view.h"
#include "runtime/strings.h"

namespace kvcmd {
// Passes each command's argument to the shared DOS view and turns a false reply into a DOS-style
// message and an Outcome. The view holds the current drive and directory, so a CD or drive change
// here decides how later commands resolve relative paths.
Outcome MakeDirectory(std::string_view args, const CommandIo& io) {
  std::string_view path = rt::TrimWhiteSpace(args);
  if (path.empty()) {
    io.out << "Required parameter missing\n";
    return Outcome::kFailed;
  }
  if (!rt::Dos().MakeDirectory(path)) {
    io.out << "Unable to create directory\n";
    return Outcome::kFailed;
  }
  return Outcome::kDone;
}

Outcome RemoveDirectory(std::string_view args, const CommandIo& io) {
  std::string_view path = rt::TrimWhiteSpace(args);
  if (path.empty()) {
    io.out << "Required parameter missing\n";
    return Outcome::kFailed;
  }
  if (!rt::Dos().RemoveDirectory(path)) {
    io.out << "Invalid path, not directory,\nor directory not empty\n";
    return Outcome::kFailed;
  }
  return Outcome::kDone;
}

Outcome ChangeDirectory(std::string_view args, const CommandIo& io) {
  std::string_view path = rt::TrimWhiteSpace(args);
  if (path.empty()) {
    io.out << rt::Dos().CurrentDirectory() << '\n';
    return Outcome::kDone;
  }
  if (!rt::Dos().ChangeDirectory(path)) {
    io.out << "Invalid directory\n";
    return Outcome::kStopBatch;
  }
  return Outcome::kDone;
}

Outcome ChangeDrive(char letter, const CommandIo& io) {
  // The caller has checked that letter is A to Z in upper case. A refused drive gives kFailed, so
  // unlike a failed CD it lets a batch file go on.
  if (!rt::Dos().SetCurrentDrive(letter)) {
    io.out << "Invalid drive\n";
    return Outcome::kFailed;
  }
  return Outcome::kDone;
}

}  // namespace kvcmd
