// Keyed data files (placeholder until the record store lands).
#include "runtime/data_file.h"

#include "runtime/errors.h"
#include "runtime/fixed_string.h"

namespace rt {

class DataStore {};

DataFile::DataFile(const FileDecl& decl, void* buffer, std::string_view (*name)())
    : decl_(decl), buffer_(buffer), name_(name) {}
DataFile::~DataFile() = default;
std::string DataFile::Name() const { return std::string(Clip(name_())); }
bool DataFile::Create() { SetError(err::kAccessDenied); return false; }
bool DataFile::Open(int) { SetError(err::kFileNotFound); return false; }
void DataFile::Close() { store_.reset(); }
bool DataFile::IsOpen() const { return store_ != nullptr; }
bool DataFile::SetToStart(int) { SetError(err::kFileNotOpen); return false; }
bool DataFile::SetToEnd(int) { SetError(err::kFileNotOpen); return false; }
bool DataFile::SetToKeyValue(int) { SetError(err::kFileNotOpen); return false; }
bool DataFile::Next() { SetError(err::kFileNotOpen); return false; }
bool DataFile::Previous() { SetError(err::kFileNotOpen); return false; }
bool DataFile::GetByKey(int) { SetError(err::kFileNotOpen); return false; }
bool DataFile::GetByRecord(uint32_t) { SetError(err::kFileNotOpen); return false; }
bool DataFile::Add() { SetError(err::kFileNotOpen); return false; }
bool DataFile::Put() { SetError(err::kFileNotOpen); return false; }
bool DataFile::Delete() { SetError(err::kFileNotOpen); return false; }
uint32_t DataFile::Records() { return 0; }
bool DataFile::Hold(int) { SetError(err::kFileNotOpen); return false; }
void DataFile::Release() {}
bool DataFile::Duplicate(int) { return false; }
std::string DataFile::Position(int) const { return {}; }
bool DataFile::Reset(int, std::string_view) { SetError(err::kFileNotOpen); return false; }
bool DataFile::BuildKeys() { SetError(err::kFileNotOpen); return false; }
uint32_t DataFile::CurrentRecordNumber() const { return 0; }

}  // namespace rt
