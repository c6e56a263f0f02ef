// Text and binary files over the DOS view: lines in records, CR LF endings, share modes.
#include "runtime/text_file.h"

#include <algorithm>
#include <cstring>

#include "runtime/dos_view.h"
#include "runtime/errors.h"
#include "runtime/fixed_string.h"
#include "runtime/listing_cache.h"
#include "runtime/share_lock.h"

namespace rt {
namespace {

constexpr size_t kBlock = 1 << 16;
constexpr char kCtrlZ = 0x1A;

// Gives the current error the file's DOS name, as the file layers report it.
void NameError(const std::string& file) {
  const std::string text = ErrorText();
  SetErrorText(ErrorCode(), text, file);
}

bool Failed(int code, const std::string& file) {
  SetError(code, file);
  return false;
}

// Opens a host file through the share-mode layer; nullptr with the error set, naming dos_name.
std::unique_ptr<SharedHandle> OpenHostShared(const std::string& host_path, const std::string& dos_name, int mode,
                                             bool create) {
  int code = err::kNone;
  bool lock_conflict = false;
  std::unique_ptr<SharedHandle> handle = SharedHandle::Open(host_path, mode, create, code, lock_conflict);
  if (!handle) {
    SetError(code, dos_name);
    if (lock_conflict) MarkLockConflict();
    return nullptr;
  }
  ClearError();
  return handle;
}

// Opens a DOS file through the share-mode layer; nullptr with the error set.
std::unique_ptr<SharedHandle> OpenShared(const std::string& dos_name, int mode, bool create) {
  std::optional<DosView::Location> where = Dos().Locate(dos_name);
  if (!where) {
    NameError(dos_name);
    return nullptr;
  }
  if (!where->parent_exists) {
    SetError(err::kPathNotFound, dos_name);
    return nullptr;
  }
  if (!where->exists && !create) {
    SetError(err::kFileNotFound, dos_name);
    return nullptr;
  }
  std::unique_ptr<SharedHandle> handle = OpenHostShared(where->host, dos_name, mode, create);
  if (handle && !where->exists) host::ForgetListings(where->host);
  return handle;
}

// Gives a file object that has no file open its DOS name; error 52 when it has one open.
bool TakeName(std::string_view dos_name, const std::unique_ptr<SharedHandle>& handle, std::string& name) {
  if (handle) return Failed(err::kFileAlreadyOpen, std::string(Clip(dos_name)));
  name = Clip(dos_name);
  return true;
}

// Opens an existing file for a file object that has none open.
bool OpenExisting(std::string_view dos_name, int mode, std::string& name, std::unique_ptr<SharedHandle>& handle) {
  if (!TakeName(dos_name, handle, name)) return false;
  handle = OpenShared(name, mode, false);
  return handle != nullptr;
}

// The size of an open file; 0 with error 37 when it is not open.
uint64_t SizeOf(const std::unique_ptr<SharedHandle>& handle, const std::string& name) {
  if (!handle) {
    SetError(err::kFileNotOpen, name);
    return 0;
  }
  ClearError();
  return handle->Size();
}

// The DOS view's operations report the DOS name given as the error file.
bool WithName(bool ok, std::string_view dos_name) {
  if (!ok) NameError(std::string(Clip(dos_name)));
  return ok;
}

}  // namespace

TextFile::TextFile() = default;
TextFile::~TextFile() = default;

bool TextFile::Open(std::string_view dos_name, int mode) {
  if (!OpenExisting(dos_name, mode, name_, handle_)) return false;
  SetToStartState();
  return true;
}

bool TextFile::OpenHost(const std::string& host_path, std::string_view dos_name, int mode) {
  if (!TakeName(dos_name, handle_, name_)) return false;
  handle_ = OpenHostShared(host_path, name_, mode, false);
  if (!handle_) return false;
  SetToStartState();
  return true;
}

bool TextFile::Create(std::string_view dos_name) {
  if (!TakeName(dos_name, handle_, name_)) return false;
  std::unique_ptr<SharedHandle> handle = OpenShared(name_, open_mode::kReadWriteDenyAll, true);
  if (!handle) return false;
  if (!handle->writable()) return Failed(err::kAccessDenied, name_);
  if (int error = handle->Truncate()) {
    SetErrorFromErrno(error, name_);
    return false;
  }
  return true;
}

void TextFile::Close() {
  handle_.reset();
  SetToStartState();
}

bool TextFile::IsOpen() const { return handle_ != nullptr; }

bool TextFile::ReadOnly() const { return handle_ && !handle_->writable(); }

void TextFile::SetOptions(std::string_view) {
  // Lines are read in large blocks already, so quick scanning needs nothing more.
  ClearError();
}

void TextFile::SetToStartState() {
  pending_size_ = 0;
  pending_pos_ = 0;
  read_offset_ = 0;
  last_line_ = 0;
  at_text_end_ = false;
}

bool TextFile::SetToStart() {
  if (!handle_) return Failed(err::kFileNotOpen, name_);
  SetToStartState();
  ClearError();
  return true;
}

int TextFile::Fill() {
  if (!block_) block_ = std::make_unique_for_overwrite<char[]>(kBlock);
  read_offset_ += pending_size_;
  pending_size_ = 0;
  pending_pos_ = 0;
  const int64_t got = handle_->ReadAt(block_.get(), kBlock, read_offset_);
  if (got < 0) {
    SetErrorFromErrno(errno, name_);
    return -1;
  }
  pending_size_ = static_cast<size_t>(got);
  return got > 0 ? 1 : 0;
}

bool TextFile::Next(char* record, size_t width) {
  if (!handle_) return Failed(err::kFileNotOpen, name_);
  if (at_text_end_) return Failed(err::kRecordNotAvailable, name_);
  const uint64_t start = read_offset_ + pending_pos_;
  std::string kept;        // the line's first bytes, one more than the record holds
  uint64_t length = 0;     // the whole line's length
  bool ended = false;      // an LF or a Ctrl-Z ended it
  while (!ended) {
    if (pending_pos_ == pending_size_) {
      const int filled = Fill();
      if (filled < 0) return false;
      if (filled == 0) break;
    }
    const char* begin = block_.get() + pending_pos_;
    const size_t available = pending_size_ - pending_pos_;
    const char* stop = std::find_if(begin, begin + available, [](char c) { return c == '\n' || c == kCtrlZ; });
    const size_t part = static_cast<size_t>(stop - begin);
    if (kept.size() <= width) kept.append(begin, std::min(part, width + 1 - kept.size()));
    length += part;
    pending_pos_ += part;
    if (part < available) {
      ended = true;
      if (*stop == kCtrlZ) {
        at_text_end_ = true;
      } else {
        ++pending_pos_;
      }
    }
  }
  const bool line_end_read = ended && !at_text_end_;
  if (length == 0 && !line_end_read) return Failed(err::kRecordNotAvailable, name_);
  // The CR of a CR LF belongs to the line end; a longer line was cut and its rest dropped.
  if (length == kept.size() && !kept.empty() && kept.back() == '\r') kept.pop_back();
  const size_t copied = std::min(kept.size(), width);
  std::memcpy(record, kept.data(), copied);
  std::memset(record + copied, ' ', width - copied);
  last_line_ = start + 1;
  ClearError();
  return true;
}

bool TextFile::Add(const char* record, size_t width) {
  if (!handle_) return Failed(err::kFileNotOpen, name_);
  if (!handle_->writable()) return Failed(err::kAccessDenied, name_);
  std::string line(Clip(std::string_view(record, width)));
  line += "\r\n";
  if (int error = handle_->Append(line.data(), line.size())) {
    SetErrorFromErrno(error, name_);
    return false;
  }
  ClearError();
  return true;
}

uint64_t TextFile::Size() const { return SizeOf(handle_, name_); }

bool TextFile::Truncate(uint64_t size) {
  if (!handle_) return Failed(err::kFileNotOpen, name_);
  if (int error = handle_->Truncate(size)) {
    SetErrorFromErrno(error, name_);
    return false;
  }
  SetToStartState();
  ClearError();
  return true;
}

bool TextFile::EndsMidLine() const {
  const uint64_t size = Size();
  if (!handle_ || size == 0) return false;
  char last = 0;
  return handle_->ReadAt(&last, 1, size - 1) == 1 && last != '\n';
}

uint64_t TextFile::LastLinePosition() const { return last_line_; }

bool TextFile::Remove(std::string_view dos_name) { return WithName(Dos().RemoveFile(dos_name), dos_name); }

bool TextFile::Rename(std::string_view from, std::string_view to) {
  return WithName(Dos().Rename(from, to), from);
}

bool TextFile::Move(std::string_view from, std::string_view to) { return WithName(Dos().Move(from, to), from); }

bool TextFile::Copy(std::string_view from, std::string_view to) { return WithName(Dos().Copy(from, to), from); }

BinaryFile::BinaryFile() = default;
BinaryFile::~BinaryFile() = default;

bool BinaryFile::Open(std::string_view dos_name, int mode) { return OpenExisting(dos_name, mode, name_, handle_); }

void BinaryFile::Close() { handle_.reset(); }

bool BinaryFile::IsOpen() const { return handle_ != nullptr; }

size_t BinaryFile::Read(void* buffer, size_t n, uint64_t position) {
  if (!handle_) {
    SetError(err::kFileNotOpen, name_);
    return 0;
  }
  const uint64_t size = handle_->Size();
  if (position < 1 || position > size) {
    std::memset(buffer, 0, n);
    SetError(err::kRecordNotAvailable, name_);
    return 0;
  }
  const size_t wanted = static_cast<size_t>(std::min<uint64_t>(n, size - (position - 1)));
  const int64_t got = handle_->ReadAt(buffer, wanted, position - 1);
  if (got < 0) {
    SetErrorFromErrno(errno, name_);
    return 0;
  }
  // Bytes past the end read as zeros, never as what an earlier read left.
  std::memset(static_cast<char*>(buffer) + got, 0, n - static_cast<size_t>(got));
  ClearError();
  return static_cast<size_t>(got);
}

uint64_t BinaryFile::Size() const { return SizeOf(handle_, name_); }

}  // namespace rt
