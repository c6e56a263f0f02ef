// Keyed data files: records stored by their exact byte image in one SQLite database per file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace rt {

enum class FieldType : uint8_t { String, Byte, Short, Long };

struct FieldDecl {
  std::string name;  // "TIC:AREA"
  uint32_t offset;
  uint32_t size;
  FieldType type;
};

struct KeyDecl {
  std::string name;                  // "TIC:K_AREA"
  std::vector<size_t> components;    // indexes into FileDecl::fields, all ascending
  bool unique = true;
  bool no_case = true;
};

struct FileDecl {
  std::string prefix;        // "TIC"
  std::string message_name;  // "Tic": the name in messages
  uint32_t record_size;
  std::vector<FieldDecl> fields;
  std::vector<KeyDecl> keys;
  bool encrypted = false;    // owner-protected under the owner id setting
  bool reuse_deleted = true;
};

// The declaration of the files whose records are Record: its record size is Record's, so a data
// file built on it with a buffer of any other type does not compile.
template <typename Record>
struct RecordDecl : FileDecl {
  static_assert(std::is_trivially_copyable_v<Record>, "records are stored by their byte image");
  RecordDecl(std::string prefix, std::string message_name, std::vector<FieldDecl> fields = {})
      : FileDecl{std::move(prefix), std::move(message_name), sizeof(Record), std::move(fields), {}} {}
};

namespace access {
constexpr int kShared = 0x42;     // read/write, deny none
constexpr int kExclusive = 0x12;  // read/write, deny all
}  // namespace access

class DataStore;  // the open database behind a file
struct Row;

// One keyed data file bound to its record buffer and its file-name variable: the file name + ".DAT"
// in the DOS view. Every call sets the error state (0, 2, 3, 5, 33, 35, 36, 37, 40, 43, 46, 47, 48, 52).
// Open of an open file gives 52; a file stored under another layout gives 47, an encrypted file
// under another owner id (setting KVOwner) 48.
class DataFile {
 public:
  using NameVariable = std::string_view (*)();

  template <typename Record>
  DataFile(const RecordDecl<Record>& decl, Record* buffer, NameVariable name)
      : DataFile(decl, buffer, sizeof(Record), name) {}
  template <typename Record, typename Other>
  DataFile(const RecordDecl<Record>& decl, Other* buffer, NameVariable name) = delete;  // another record type
  // A declaration made at run time (an older layout, a variation of one) is checked against the
  // buffer when the file is created or opened: error 36 when the sizes differ.
  template <typename Record>
  DataFile(const FileDecl& decl, Record* buffer, NameVariable name) : DataFile(decl, buffer, sizeof(Record), name) {
    static_assert(std::is_trivially_copyable_v<Record>, "records are stored by their byte image");
  }
  DataFile(const FileDecl& decl, std::span<char> buffer, NameVariable name)
      : DataFile(decl, buffer.data(), buffer.size(), name) {}
  ~DataFile();
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  const FileDecl& Decl() const { return decl_; }
  // The record buffer the file is bound to, which its reads fill and its writes store.
  std::span<char> Buffer() const { return {static_cast<char*>(buffer_), buffer_size_}; }
  // The file-name variable without trailing blanks (no extension).
  std::string Name() const;

  // A new empty file (rw for owner and group), replacing an old one; 5 while any station has it open.
  bool Create();
  // Modes that deny others anything (12h, 22h, 32h) open exclusively, others shared; read-only
  // access (low nibble 0) refuses writes with 5. 5 when another station's mode excludes this one.
  bool Open(int mode = access::kShared);
  void Close();
  bool IsOpen() const;

  // Sequence in a key (-1: record order). Set to the start: next reads the first record, previous
  // the last. Set to the end: only previous reads (the last). After a read, next and previous go on
  // from the record read (error 33 at either end).
  bool SetToStart(int key = -1);
  bool SetToEnd(int key = -1);
  // From the key value in the buffer: next returns the first record equal or greater, previous the
  // last one equal or smaller.
  bool SetToKeyValue(int key);
  bool Next();
  bool Previous();

  bool GetByKey(int key);             // exact match of the key's components in the buffer (35 when none)
  bool GetByRecord(uint32_t number);  // 0 leaves no current record (error 35); 35 for a missing record
  bool Add();                         // the added record becomes the current one; 40 for a unique key
  bool Put();                         // the current record (33 without one, 35 when deleted meanwhile)
  bool Delete();                      // the current record; leaves no current record
  uint32_t Records();

  // Holds the record that the next read (next, previous, get) returns, against the holds of other
  // stations and processes: that read waits up to seconds for another's hold and then fails with 43.
  // A hold ends with Release, the holder's next Put or Delete of that record, another hold, Close, the
  // end or death of the process.
  bool Hold(int seconds);
  void Release();
  // Whether the buffer's value of a unique key already belongs to a record other than the current one.
  bool Duplicate(int key);

  // The current record's place in a key (-1: record order), blank without a current record; at most
  // 256 characters, trailing blanks insignificant.
  std::string Position(int key) const;
  // The next read in either direction returns the record at the position when it is still there,
  // else its neighbour in the direction of the read. A blank position sets to the start.
  bool Reset(int key, std::string_view position);
  // Needs the file open exclusively (12h; 5 otherwise). An exclusive open of a file whose keys are
  // damaged succeeds so that they can be rebuilt (a shared open gives 46); keyed reads give 46 until then.
  bool BuildKeys();

  uint32_t CurrentRecordNumber() const;

  // The writes between BeginWrites and CommitWrites are one transaction: after a failure, a kill or
  // a host crash the file holds all of them or none, and the group costs one sync instead of one a
  // write. From the begin to the commit other stations wait to write (and, during the commit, to
  // read), so a group holds writes that follow one another, never a wait for the operator. A write
  // outside a group is durable on its own. A failed commit discards the group; so do
  // DiscardWrites, Close and the end of the process. BeginWrites waits like a write for another
  // station's write (5 after that); 52 inside a group.
  bool BeginWrites();
  bool CommitWrites();
  void DiscardWrites();

 private:
  DataFile(const FileDecl& decl, void* buffer, size_t buffer_size, NameVariable name);

  bool SoundDeclaration() const;
  bool Usable(int key) const;
  bool Writable() const;
  bool SetCursor(int key);
  bool FindInSequence(bool backward, Row* row);
  bool ReadInSequence(bool backward);
  bool TakeHold(int64_t record);
  bool ReadWith(const std::function<bool(Row*)>& find);

  const FileDecl& decl_;
  void* buffer_;
  size_t buffer_size_;
  NameVariable name_;
  std::unique_ptr<DataStore> store_;
};

// A group of writes of one file that is discarded unless committed, however its scope is left.
class WriteGroup {
 public:
  explicit WriteGroup(DataFile& file) : file_(file) {}
  ~WriteGroup() {
    if (begun_) file_.DiscardWrites();
  }
  WriteGroup(const WriteGroup&) = delete;
  WriteGroup& operator=(const WriteGroup&) = delete;

  bool Begin() { return begun_ = file_.BeginWrites(); }
  bool Commit() {
    begun_ = false;
    return file_.CommitWrites();
  }

 private:
  DataFile& file_;
  bool begun_ = false;
};

}  // namespace rt
