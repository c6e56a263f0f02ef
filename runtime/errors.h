// The process-wide error state that every file, queue, directory and run operation sets.
#pragma once

#include <string>
#include <string_view>

namespace rt {

// Codes below 300 have fixed texts; 300 + n is DOS error n.
namespace err {
constexpr int kNone = 0;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kInsufficientMemory = 8;
constexpr int kInvalidDrive = 15;
constexpr int kNotSameDevice = 17;       // rename across drives
constexpr int kNoMoreFiles = 18;
constexpr int kEntryNotFound = 30;       // queue entry
constexpr int kRecordNotAvailable = 33;  // next/previous past the end
constexpr int kRecordNotFound = 35;
constexpr int kInvalidDataFile = 36;     // the file is no data file of this layer
constexpr int kFileNotOpen = 37;
constexpr int kCreatesDuplicateKey = 40;
constexpr int kRecordAlreadyHeld = 43;
constexpr int kKeyFileMustBeRebuilt = 46;
constexpr int kInvalidRecordDeclaration = 47;
constexpr int kInvalidOwner = 48;       // the owner id does not open the file
constexpr int kFileAlreadyOpen = 52;
constexpr int kDosBase = 300;
constexpr int kDosPathNotFound = kDosBase + 3;  // the current-directory change of a missing directory
}  // namespace err

struct ErrorState {
  int code = 0;
  std::string text;  // at most 80 characters
  std::string file;  // set only by the text and binary file layers
  // The refusal came from another program's share lock: waiting may help, unlike any other refusal.
  bool lock_conflict = false;
};

const ErrorState& Error();
inline int ErrorCode() { return Error().code; }
inline const std::string& ErrorText() { return Error().text; }
inline const std::string& ErrorFile() { return Error().file; }

// The fixed text of a code ("File Not Found"); DOS errors read "DOS Error n" unless a text is known.
std::string ErrorTextFor(int code);

void ClearError();
// Sets a code with its fixed text; file is the error file name (text and binary layers only).
void SetError(int code, std::string_view file = {});
// Sets a code with a text of the caller's (cut to 80 characters).
void SetErrorText(int code, std::string_view text, std::string_view file = {});
// Maps a host errno to the code DOS gives for the same failure (ENOENT -> 2, EACCES -> 5, ...).
int CodeFromErrno(int host_errno);
void SetErrorFromErrno(int host_errno, std::string_view file = {});
// Marks the error just set as a share-lock conflict (see ErrorState::lock_conflict).
void MarkLockConflict();

}  // namespace rt
