// Keyed data files: records stored by their exact byte image in one SQLite database per file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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

namespace access {
constexpr int kShared = 0x42;     // read/write, deny none
constexpr int kExclusive = 0x12;  // read/write, deny all
}  // namespace access

class DataStore;  // the open database behind a file

// One keyed data file bound to its record buffer and its file-name variable. Every call sets the
// error state (0, 2, 5, 33, 35, 37, 40, 43, 46, 47, 48, 52 ...).
class DataFile {
 public:
  DataFile(const FileDecl& decl, void* buffer, std::string_view (*name)());
  ~DataFile();
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  const FileDecl& Decl() const { return decl_; }
  // The file-name variable without trailing blanks (no extension).
  std::string Name() const;

  bool Create();
  bool Open(int mode = access::kShared);
  void Close();
  bool IsOpen() const;

  // Sequence: set to the start of a key (or record order with key -1), to a key value taken from the
  // buffer (next returns the first record equal or greater), then next / previous.
  bool SetToStart(int key = -1);
  bool SetToEnd(int key = -1);
  bool SetToKeyValue(int key);
  bool Next();
  bool Previous();

  bool GetByKey(int key);             // exact match of the key's components in the buffer
  bool GetByRecord(uint32_t number);  // 0 leaves no current record
  bool Add();
  bool Put();                         // the current record
  bool Delete();                      // the current record
  uint32_t Records();

  bool Hold(int seconds);             // the current record; error 43 when still held elsewhere
  void Release();
  bool Duplicate(int key);            // would the buffer duplicate a unique key?

  std::string Position(int key) const;          // blank without a current record
  bool Reset(int key, std::string_view position);
  bool BuildKeys();                             // needs the file open exclusively

  uint32_t CurrentRecordNumber() const;

 private:
  const FileDecl& decl_;
  void* buffer_;
  std::string_view (*name_)();
  std::unique_ptr<DataStore> store_;
};

}  // namespace rt
