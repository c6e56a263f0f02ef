// Open-or-create of a keyed data file: creates a missing file, rebuilds damaged keys, or ends the program.
#include <string>

#include "runtime/errors.h"
#include "runtime/strings.h"
#include "shell/messages.h"
#include "shell/program_end.h"

namespace kv {
namespace {

std::string CodeAndText(std::string_view between) {
  return std::to_string(rt::ErrorCode()) + std::string(between) + rt::ErrorText();
}

bool OpenShared(rt::DataFile& file) {
  rt::ClearError();
  return file.Open(rt::access::kShared);
}

// A missing file: created (a failure is shown), then opened again; that open must succeed.
void CreateMissingFile(rt::DataFile& file, const std::string& name) {
  if (!file.Create()) ShowMessageLines("The creation of " + name, "failed.  The error received was:", CodeAndText(" - "));
  if (OpenShared(file)) return;
  EndProgram(ExitCodeForError(rt::ErrorCode()));
}

// Damaged keys: rebuilt with the file held exclusively, which fails while another station uses it.
void RebuildKeys(rt::DataFile& file, const std::string& name) {
  ShowMessageLines(name + " Key file is invalid", "", "Press OK to rebuild keyfile");
  rt::ClearError();
  const bool rebuilt = file.Open(rt::access::kExclusive) && file.BuildKeys();
  if (!rebuilt) {
    file.Close();
    ShowMessageLines(name + " The file cannot be repaired", "while other stations are using it", "Press OK to return to DOS");
    EndProgram(exit_code::kKeysCannotBeRebuilt);
  }
  file.Close();
  OpenShared(file);
}

// The report of an open error; true when one was shown. The stop box's Halt ends the program too,
// but never with 0: the exit code must tell a calling batch that a data file could not be opened.
bool ReportOpenError(const std::string& name) {
  try {
    return ShowFileError(name + " File could not be opened") != 0;
  } catch (const ProgramEnd&) {
    return true;
  }
}

}  // namespace

void CheckOpenFile(rt::DataFile& file) {
  const std::string name = file.Name();
  OpenShared(file);
  switch (rt::ErrorCode()) {
    case rt::err::kNone:
    case rt::err::kFileAlreadyOpen:
      return;
    case rt::err::kFileNotFound:
      CreateMissingFile(file, name);
      return;
    case rt::err::kKeyFileMustBeRebuilt:
      RebuildKeys(file, name);
      break;
    case rt::err::kInvalidRecordDeclaration:
      ShowMessageLines("Error accessing: " + name, "Code: " + CodeAndText(" "), "Press OK to return to DOS");
      EndProgram(exit_code::kLayoutMismatch);
    default:
      break;
  }
  if (ReportOpenError(name)) EndProgram(exit_code::kDataFileNotOpened);
}

}  // namespace kv
