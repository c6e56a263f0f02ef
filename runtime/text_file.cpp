// Text and binary files over the DOS view (placeholder until the file layer lands).
#include "runtime/text_file.h"

#include "runtime/errors.h"

namespace rt {

class SharedHandle {};

TextFile::TextFile() = default;
TextFile::~TextFile() = default;
bool TextFile::Open(std::string_view, int) { SetError(err::kFileNotFound); return false; }
bool TextFile::Create(std::string_view) { SetError(err::kAccessDenied); return false; }
void TextFile::Close() { handle_.reset(); }
bool TextFile::IsOpen() const { return handle_ != nullptr; }
bool TextFile::ReadOnly() const { return false; }
void TextFile::SetOptions(std::string_view) {}
bool TextFile::SetToStart() { SetError(err::kFileNotOpen); return false; }
bool TextFile::Next(char*, size_t) { SetError(err::kFileNotOpen); return false; }
bool TextFile::Add(const char*, size_t) { SetError(err::kFileNotOpen); return false; }
uint64_t TextFile::Size() const { return 0; }
uint64_t TextFile::LastLinePosition() const { return last_line_; }
bool TextFile::Remove(std::string_view) { SetError(err::kFileNotFound); return false; }
bool TextFile::Rename(std::string_view, std::string_view) { SetError(err::kFileNotFound); return false; }
bool TextFile::Copy(std::string_view, std::string_view) { SetError(err::kFileNotFound); return false; }

BinaryFile::BinaryFile() = default;
BinaryFile::~BinaryFile() = default;
bool BinaryFile::Open(std::string_view, int) { SetError(err::kFileNotFound); return false; }
void BinaryFile::Close() { handle_.reset(); }
bool BinaryFile::IsOpen() const { return handle_ != nullptr; }
size_t BinaryFile::Read(void*, size_t, uint64_t) { SetError(err::kFileNotOpen); return 0; }
uint64_t BinaryFile::Size() const { return 0; }

}  // namespace rt
