// The process-wide error state: codes, their fixed texts and the mapping of host errors.
#include "runtime/errors.h"

#include <cerrno>
#include <string>

namespace rt {
namespace {

// SetErrorText cuts every text to this length, including those callers supply.
constexpr size_t kTextWidth = 80;

// The text is a bare pointer, so a row needs a string that lives as long as the program, such as a
// literal.
struct CodeText {
  int code;
  const char* text;
};

// The layer's own codes; codes below 30 are DOS's numbers and fall through to the DOS table.
constexpr CodeText kRuntimeTexts[] = {
    {30, "Entry Not Found"},
    {33, "Record Not Available"},
    {35, "Record Not Found"},
    {36, "Invalid Data File"},
    {37, "File Not Open"},
    {40, "Creates Duplicate Key"},
    {43, "Record Is Already Held"},
    {46, "Key File Must Be Rebuilt"},
    {47, "Invalid Record Declaration"},
    {48, "Invalid Owner Id"},
    {52, "File Already Open"},
};

// Keyed by the DOS number without the 300. Some numbers also stand in the table above with another
// meaning: 30 is "Entry Not Found", but 330 is "Read Fault".
constexpr CodeText kDosTexts[] = {
    {1, "Invalid Function"},
    {2, "File Not Found"},
    {3, "Path Not Found"},
    {4, "Too Many Open Files"},
    {5, "Access Denied"},
    {6, "Invalid Handle"},
    {8, "Insufficient Memory"},
    {15, "Invalid Drive"},
    {16, "Cannot Remove Current Directory"},
    {17, "Not Same Device"},
    {18, "No More Files"},
    {19, "Disk Is Write Protected"},
    {21, "Drive Not Ready"},
    {29, "Write Fault"},
    {30, "Read Fault"},
    {31, "General Failure"},
    {32, "Sharing Violation"},
    {33, "Lock Violation"},
    {39, "Insufficient Disk Space"},
    {80, "File Exists"},
    {82, "Cannot Make Directory"},
};

template <size_t N>
const char* Find(const CodeText (&table)[N], int code) {
  // The first row with the code wins; nullptr tells the caller to build a numbered text instead.
  for (const CodeText& entry : table) {
    if (entry.code == code) return entry.text;
  }
  return nullptr;
}

// Built on first use, so code that runs during static initialization can already set or read an
// error.
ErrorState& State() {
  static ErrorState state;
  return state;
}

}  // namespace

const ErrorState& Error() { return State(); }

std::string ErrorTextFor(int code) {
  if (code == err::kNone) return {};
  if (code < err::kDosBase) {
    if (const char* text = Find(kRuntimeTexts, code)) return text;
    // From 30 on, a plain code must not borrow a DOS text: 5 and 305 both read "Access Denied",
    // but 31 gives "Error 31" while 331 gives "General Failure". An unlisted 350 gives "DOS Error
    // 50".
    if (code < 30) {
      if (const char* text = Find(kDosTexts, code)) return text;
    }
    return "Error " + std::to_string(code);
  }
  const int dos = code - err::kDosBase;
  if (const char* text = Find(kDosTexts, dos)) return text;
  return "DOS Error " + std::to_string(dos);
}

void ClearError() {
  ErrorState& state = State();
  state.code = err::kNone;
  state.text.clear();
  state.file.clear();
  state.lock_conflict = false;
}

void SetError(int code, std::string_view file) { SetErrorText(code, ErrorTextFor(code), file); }

void SetErrorText(int code, std::string_view text, std::string_view file) {
  ErrorState& state = State();
  state.code = code;
  state.text.assign(text.substr(0, kTextWidth));
  state.file.assign(file);
  // Each new error drops the mark of the one before it, so MarkLockConflict has to be called after
  // the error is set, not before.
  state.lock_conflict = false;
}

void MarkLockConflict() { State().lock_conflict = true; }

// Results come in both ranges: the common failures as plain codes below 300, the rest as 300 plus
// the DOS number. A caller that adds the base itself must check for that first, as SyncHostCwd
// does.
int CodeFromErrno(int host_errno) {
  switch (host_errno) {
    case 0:
      return err::kNone;
    case ENOENT:
      return err::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return err::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return err::kTooManyOpenFiles;
    // DOS answers "Access Denied" for every refusal, also for an existing name and a held lock.
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST:
    case ENOTEMPTY:
    case EISDIR:
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
      return err::kAccessDenied;
    case ENOMEM:
      return err::kInsufficientMemory;
    case ENODEV:
    case ENXIO:
      return err::kInvalidDrive;
    case EXDEV:
      return err::kNotSameDevice;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // a file-size limit: to the program the disk is full
      return err::kDosBase + 39;
    case EIO:
      return err::kDosBase + 29;
    // Any other errno becomes 331, "General Failure", so a failure never turns into code 0.
    default:
      return err::kDosBase + 31;
  }
}

// The errno is passed by value, so a caller can save it before cleanup calls overwrite it. Zero
// sets code 0 with an empty text.
void SetErrorFromErrno(int host_errno, std::string_view file) { SetError(CodeFromErrno(host_errno), file); }

}  // namespace rt
