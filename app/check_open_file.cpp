// Open-or-create of a keyed data file (create, key rebuild or the end of the program) and the read of its first record.
#include <string>

#include "runtime/errors.h"
#include "runtime/strings.h"
#include "app/messages.h"
#include "app/program_end.h"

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

// The file-error report of the pending error; true when one was shown. The stop box's Halt ends the
// program too, but never with 0: the exit code must tell a calling batch that a data file failed.
bool ReportFileError(const std::string& cause) {
  try {
    return ShowFileError(cause) != 0;
  } catch (const ProgramEnd&) {
    return true;
  }
}

// Reports the pending error and ends with its code.
[[noreturn]] void ReportAndEndWithCode(const std::string& cause) {
  const int code = rt::ErrorCode();
  ReportFileError(cause);
  EndProgram(ExitCodeForError(code));
}

// Damaged keys: rebuilt with the file held exclusively, which is refused while another station uses it.
void RebuildKeys(rt::DataFile& file, const std::string& name) {
  ShowMessageLines(name + " Key file is invalid", "", "Press OK to rebuild keyfile");
  rt::ClearError();
  if (!file.Open(rt::access::kExclusive)) {
    // Only a refusal of the exclusive open means another station; any other failure is told as what it is.
    if (rt::ErrorCode() != rt::err::kAccessDenied) ReportAndEndWithCode(name + " File could not be opened");
    ShowMessageLines(name + " The file cannot be repaired", "while other stations are using it", "Press OK to return to DOS");
    EndProgram(exit_code::kKeysCannotBeRebuilt);
  }
  if (!file.BuildKeys()) ReportAndEndWithCode(name + " Key file could not be rebuilt");
  file.Close();
  OpenShared(file);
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
    case rt::err::kInvalidDataFile:
      ReportAndEndWithCode(name + " File could not be opened");
    case rt::err::kInvalidRecordDeclaration:
      ShowMessageLines("Error accessing: " + name, "Code: " + CodeAndText(" "), "Press OK to return to DOS");
      EndProgram(exit_code::kLayoutMismatch);
    default:
      break;
  }
  if (ReportFileError(name + " File could not be opened")) EndProgram(exit_code::kDataFileNotOpened);
}

bool ReadFirstRecord(rt::DataFile& file) {
  if (file.GetByRecord(1)) return true;
  // Only a file without any record is new: a record that is there but unreadable is never replaced.
  if (rt::ErrorCode() == rt::err::kRecordNotFound) {
    if (file.Records() == 0) return false;
    rt::SetError(rt::err::kRecordNotFound);  // the count cleared it
  }
  ReportAndEndWithCode(file.Name() + " Record 1 could not be read");
}

}  // namespace kv
