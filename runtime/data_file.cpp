// Keyed data files: the sequence, current record, holds and error codes over the record store.
#include "runtime/data_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "runtime/data_schema.h"
#include "runtime/data_store.h"
#include "runtime/dos_view.h"
#include "runtime/errors.h"
#include "runtime/fixed_string.h"
#include "runtime/host_files.h"

namespace rt {
namespace {

// Runs a keyed file for one program: a sequence cursor, a current record and at most one held
// record, kept in a DataStore that exists only while the file is open. Open checks the
// declaration, takes the open lock, opens the database and hands the store over last. Next,
// Previous and the two GetBy calls read through ReadWith, which fills the record buffer and sets
// the current record that Put and Delete then work on. Hold only arms the next such read. Failures
// return false and leave their code in the error state.
constexpr auto kHoldRetry = std::chrono::milliseconds(10);
constexpr const char* kExtension = ".DAT";

bool Failed(int code) {
  SetError(code);
  return false;
}

// Any denial of others (deny all, deny write, deny read) keeps other stations out entirely.
bool DeniesOthers(int mode) {
  // The sharing mode is the high digit: 12h gives 10h and opens exclusively, 42h gives 40h and
  // opens shared.
  const int sharing = mode & 0xF0;
  return sharing == 0x10 || sharing == 0x20 || sharing == 0x30;
}

bool ReadOnly(int mode) { return (mode & 0x0F) == 0; }

// The host file of a data file name; sets 3 for a missing directory or an unknown drive.
std::optional<std::string> HostFile(const std::string& name) {
  auto path = Dos().HostPath(name + kExtension);
  if (!path) {
    SetError(err::kPathNotFound);
    return std::nullopt;
  }
  struct stat info {};
  // A stat of the file itself gives ENOENT for a missing directory and a missing file alike, so
  // the directory is looked up first to keep the two codes apart.
  if (::stat(host::ParentOf(*path).c_str(), &info) != 0) {
    SetError(err::kPathNotFound);
    return std::nullopt;
  }
  return path;
}

KeyValue BufferKey(const FileDecl& decl, int key, const void* buffer) {
  return ExtractKey(decl, decl.keys[static_cast<size_t>(key)], static_cast<const unsigned char*>(buffer));
}

}  // namespace

// The declaration is kept by reference and the buffer by pointer, so both must outlive this
// object.
DataFile::DataFile(const FileDecl& decl, void* buffer, size_t buffer_size, NameVariable name)
    : decl_(decl), buffer_(buffer), buffer_size_(buffer_size), name_(name) {}

// Defined here because the header only declares DataStore, and unique_ptr needs the complete type
// to delete it.
DataFile::~DataFile() = default;

// The variable is read at each call: a new name counts from the next Create or Open and does not
// redirect a file that is already open.
std::string DataFile::Name() const { return std::string(Clip(name_())); }

bool DataFile::IsOpen() const { return store_ != nullptr; }

bool DataFile::SoundDeclaration() const {
  if (const auto fault = DeclarationFault(decl_)) {
    SetErrorText(err::kInvalidDataFile, "Invalid Data File: " + *fault);
    return false;
  }
  // Reads copy record_size bytes into the buffer and writes copy as many out of it, so a smaller
  // buffer would be overrun.
  if (buffer_size_ != decl_.record_size) {
    SetErrorText(err::kInvalidDataFile, "Invalid Data File: a record buffer of " + std::to_string(buffer_size_) +
                                            " bytes for records of " + std::to_string(decl_.record_size));
    return false;
  }
  return true;
}

bool DataFile::Create() {
  if (store_) return Failed(err::kFileAlreadyOpen);
  if (!SoundDeclaration()) return false;
  const auto path = HostFile(Name());
  if (!path) return false;
  // Replacing a file is refused while any station has it open.
  DataLocks locks;
  if (const int error = locks.Open(DataLocks::PathFor(*path)); error != 0) {
    SetErrorFromErrno(error);
    return false;
  }
  // The exclusive marker belongs to the local locks object, so it covers the whole creation and is
  // dropped on return; the new file is left closed.
  if (locks.LockOpen(true) != 0) return Failed(err::kAccessDenied);
  if (!DataStore::Create(decl_, *path)) return false;
  ClearError();
  return true;
}

bool DataFile::Open(int mode) {
  if (store_) return Failed(err::kFileAlreadyOpen);
  if (!SoundDeclaration()) return false;
  const auto path = HostFile(Name());
  if (!path) return false;
  struct stat info {};
  // Comes before the lock step, which creates its side file when absent: a missing data file is
  // reported without leaving a lock file behind.
  if (::stat(path->c_str(), &info) != 0) {
    SetErrorFromErrno(errno);
    return false;
  }
  // Built in a local and moved to store_ only at the end, so an early return destroys it, which
  // drops its locks, and IsOpen stays false.
  auto store = std::make_unique<DataStore>(decl_, *path);
  store->exclusive = DeniesOthers(mode);
  store->read_only = ReadOnly(mode);
  if (const int error = store->locks.Open(DataLocks::PathFor(*path)); error != 0) {
    SetErrorFromErrno(error);
    return false;
  }
  if (store->locks.LockOpen(store->exclusive) != 0) return Failed(err::kAccessDenied);
  if (!store->Open()) return false;
  if (!store->KeysIntact()) {
    // Damaged keys: a shared open fails, an exclusive one stays open for the rebuild.
    if (ErrorCode() != err::kKeyFileMustBeRebuilt || !store->exclusive) return false;
    store->keys_damaged = true;
  }
  store_ = std::move(store);
  ClearError();
  return true;
}

void DataFile::Close() {
  store_.reset();
  ClearError();
}

bool DataFile::Usable(int key) const {
  if (!store_) return Failed(err::kFileNotOpen);
  // The cast keeps the comparison signed; against an unsigned size, -1 would turn into a huge
  // number and record order would be refused. With two keys, -1, 0 and 1 pass.
  if (key < -1 || key >= static_cast<int>(decl_.keys.size())) {
    SetErrorText(err::kInvalidDataFile, "Invalid Data File: no key " + std::to_string(key));
    return false;
  }
  // Record order needs no key columns, so key -1 stays usable while the keys are damaged.
  if (key >= 0 && store_->keys_damaged) return Failed(err::kKeyFileMustBeRebuilt);
  return true;
}

bool DataFile::Writable() const {
  if (!store_) return Failed(err::kFileNotOpen);
  if (store_->read_only) return Failed(err::kAccessDenied);
  return true;
}

// Starts from a default Cursor, and SetToStart adds nothing to it, so that default has to mean the
// start. The current record and any hold are left alone.
bool DataFile::SetCursor(int key) {
  if (!Usable(key)) return false;
  store_->cursor = Cursor{};
  store_->cursor.key = key;
  ClearError();
  return true;
}

bool DataFile::SetToStart(int key) { return SetCursor(key); }

bool DataFile::SetToEnd(int key) {
  if (!SetCursor(key)) return false;
  store_->cursor.kind = Cursor::Kind::End;
  return true;
}

bool DataFile::SetToKeyValue(int key) {
  if (key < 0) return SetToStart(key);
  if (!SetCursor(key)) return false;
  Cursor& cursor = store_->cursor;
  cursor.kind = Cursor::Kind::At;
  cursor.value = BufferKey(decl_, key, buffer_);
  // Equal keys are ordered by record number, so the two extremes bracket all of them. If records 4
  // and 9 share the buffer's value, next finds 4 and previous finds 9.
  cursor.next_from = INT64_MIN;
  cursor.previous_from = INT64_MAX;
  return true;
}

bool DataFile::Reset(int key, std::string_view position) {
  if (Clip(position).empty()) return SetToStart(key);
  if (!Usable(key)) return false;
  // Decoded before the cursor is touched, so a malformed position fails with the old sequence
  // intact.
  const auto place = DecodePosition(decl_, key, position);
  if (!place) return Failed(err::kRecordNotFound);
  if (!SetCursor(key)) return false;
  Cursor& cursor = store_->cursor;
  cursor.kind = Cursor::Kind::At;
  cursor.value = place->value;
  // Both directions start on the record's own number, not one beside it, so either read can return
  // that record.
  cursor.next_from = place->record;
  cursor.previous_from = place->record;
  return true;
}

bool DataFile::FindInSequence(bool backward, Row* row) {
  const Cursor& cursor = store_->cursor;
  switch (cursor.kind) {
    case Cursor::Kind::Start:
      return store_->ReadEdge(cursor.key, backward, row);
    case Cursor::Kind::End:
      // Nothing follows the end, so a forward read fails without asking the store.
      return backward ? store_->ReadEdge(cursor.key, true, row) : Failed(err::kRecordNotAvailable);
    case Cursor::Kind::At:
      return store_->ReadFrom(cursor.key, Place{cursor.value, backward ? cursor.previous_from : cursor.next_from},
                              backward, row);
  }
  return false;
}

bool DataFile::TakeHold(int64_t record) {
  DataStore& store = *store_;
  if (store.held == record) return true;
  // The new lock is taken before the old one is let go, so a failed attempt keeps the earlier
  // hold.
  if (!store.locks.TryHold(record)) return false;
  if (store.held) store.locks.Release(*store.held);  // one held record per file
  store.held = record;
  return true;
}

// Calls find until it yields a row and, if a hold was asked for, the lock on that row. The buffer
// is written only on success; a failed read leaves it as it was but clears the current record.
bool DataFile::ReadWith(const std::function<bool(Row*)>& find) {
  DataStore& store = *store_;
  // Taking the value out makes a hold request count for one read only, even one that fails. Zero
  // seconds still gives one attempt at the lock.
  const int seconds = std::exchange(store.hold_seconds, -1);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds < 0 ? 0 : seconds);
  Row row;
  for (;;) {
    if (!find(&row)) {
      store.current.reset();
      return false;
    }
    if (seconds < 0) break;
    if (TakeHold(row.record)) {
      // Read again under the hold: the holder before us may have changed or deleted the record.
      Row fresh;
      if (find(&fresh) && fresh.record == row.record) {
        row = std::move(fresh);
        break;
      }
      // The row moved, changed its key or vanished before the lock was won, so the lock covers the
      // wrong record; drop it and search anew.
      Release();
      continue;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      store.current.reset();
      return Failed(err::kRecordAlreadyHeld);
    }
    // The search is repeated after each pause, so the wait follows whichever record is the right
    // answer by then.
    std::this_thread::sleep_for(kHoldRetry);
  }
  std::memcpy(buffer_, row.image.data(), decl_.record_size);
  store.current = std::move(row);
  ClearError();
  return true;
}

bool DataFile::ReadInSequence(bool backward) {
  // The -1 stands in for a closed file, letting Usable report the error before the cursor is
  // dereferenced.
  if (!Usable(store_ ? store_->cursor.key : -1)) return false;
  if (!ReadWith([this, backward](Row* row) { return FindInSequence(backward, row); })) return false;
  Cursor& cursor = store_->cursor;
  // The place comes from the stored image, not the buffer, so later edits to the buffer do not
  // shift the sequence. A failed read never gets here and leaves the cursor in place.
  const Place place = store_->PlaceOf(cursor.key, *store_->current);
  cursor.kind = Cursor::Kind::At;
  cursor.value = place.value;
  // The search includes its starting point, so one is added or taken off to step past this record:
  // after record 7, next starts at 8 and previous at 6 under the same key value.
  cursor.next_from = place.record + 1;
  cursor.previous_from = place.record - 1;
  return true;
}

bool DataFile::Next() { return ReadInSequence(false); }

bool DataFile::Previous() { return ReadInSequence(true); }

bool DataFile::GetByKey(int key) {
  if (key < 0) return Failed(err::kRecordNotFound);
  if (!Usable(key)) return false;
  // Taken once, before the loop, so every retry looks for the same value.
  const KeyValue value = BufferKey(decl_, key, buffer_);
  return ReadWith([this, key, &value](Row* row) { return store_->ReadByKey(key, value, row); });
}

bool DataFile::GetByRecord(uint32_t number) {
  if (!Usable(-1)) return false;
  if (number == 0) {
    store_->current.reset();
    return Failed(err::kRecordNotFound);
  }
  return ReadWith([this, number](Row* row) { return store_->ReadRecord(number, row); });
}

bool DataFile::Add() {
  if (!Writable()) return false;
  std::string image(static_cast<const char*>(buffer_), decl_.record_size);
  int64_t record = 0;
  // A failed add leaves no current record, so a duplicate test afterwards excludes nothing.
  store_->current.reset();
  if (!store_->Insert(image, &record)) return false;
  store_->current = Row{record, std::move(image)};
  ClearError();
  return true;
}

bool DataFile::Put() {
  if (!Writable()) return false;
  if (!store_->current) return Failed(err::kRecordNotAvailable);
  std::string image(static_cast<const char*>(buffer_), decl_.record_size);
  const int64_t record = store_->current->record;
  if (!store_->Update(record, image)) return false;
  store_->current->image = std::move(image);
  // Only a hold on this very record ends. After holding 5 and then reading and putting 8, the hold
  // on 5 remains.
  if (store_->held == record) Release();
  return true;
}

bool DataFile::Delete() {
  if (!Writable()) return false;
  if (!store_->current) return Failed(err::kRecordNotAvailable);
  const int64_t record = store_->current->record;
  if (!store_->Remove(record)) return false;
  store_->current.reset();
  if (store_->held == record) Release();
  return true;
}

// A closed file also gives 0, so the error state is needed to tell it from an empty one.
uint32_t DataFile::Records() {
  uint32_t records = 0;
  if (!store_) SetError(err::kFileNotOpen);
  else store_->Count(&records);
  return records;
}

bool DataFile::Hold(int seconds) {
  if (!store_) return Failed(err::kFileNotOpen);
  // Negative waits become 0 because -1 is the mark for no hold requested.
  store_->hold_seconds = seconds < 0 ? 0 : seconds;
  ClearError();
  return true;
}

// Also cancels a Hold that no read has used yet.
void DataFile::Release() {
  if (!store_) return;
  if (store_->held) store_->locks.Release(*store_->held);
  store_->held.reset();
  store_->hold_seconds = -1;
}

// False can also mean that the check failed, so callers must look at the error state too.
bool DataFile::Duplicate(int key) {
  if (!Usable(key) || key < 0) return false;
  if (!decl_.keys[static_cast<size_t>(key)].unique) {
    ClearError();
    return false;
  }
  bool taken = false;
  const int64_t except = store_->current ? store_->current->record : 0;
  return store_->KeyTaken(key, BufferKey(decl_, key, buffer_), except, &taken) && taken;
}

// Checks its arguments without Usable, so asking for a position leaves the error state alone.
std::string DataFile::Position(int key) const {
  if (!store_ || !store_->current || key < -1 || key >= static_cast<int>(decl_.keys.size())) return {};
  return EncodePosition(store_->PlaceOf(key, *store_->current));
}

bool DataFile::BuildKeys() {
  if (!store_) return Failed(err::kFileNotOpen);
  if (!store_->exclusive) return Failed(err::kAccessDenied);
  // Hold, current record and cursor are given up before the rebuild, and stay so even if it fails.
  Release();
  store_->current.reset();
  store_->cursor = Cursor{};
  return store_->Rebuild();
}

bool DataFile::BeginWrites() {
  if (!Writable()) return false;
  if (store_->InTransaction()) return Failed(err::kFileAlreadyOpen);
  if (!store_->Begin()) return false;
  ClearError();
  return true;
}

bool DataFile::CommitWrites() {
  if (!store_) return Failed(err::kFileNotOpen);
  if (!store_->Commit()) return false;
  ClearError();
  return true;
}

// Does nothing outside a transaction. The cursor keeps its place.
void DataFile::DiscardWrites() {
  // The records written in the group are gone: none of them may stay the current one.
  if (store_ && store_->InTransaction()) {
    store_->RollBack();
    store_->current.reset();
  }
}

uint32_t DataFile::CurrentRecordNumber() const {
  return store_ && store_->current ? static_cast<uint32_t>(store_->current->record) : 0;
}

}  // namespace rt
