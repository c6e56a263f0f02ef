// Text and binary files over the DOS view, with DOS share modes kept by host advisory locks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace rt {

// DOS open modes the program uses: access in the low nibble, sharing in the high one.
namespace open_mode {
constexpr int kReadWriteDenyAll = 0x12;
constexpr int kReadWriteDenyWrite = 0x22;
constexpr int kReadWriteDenyNone = 0x42;
constexpr int kReadOnlyDenyWrite = 0x20;
constexpr int kReadOnlyDenyNone = 0x40;
}  // namespace open_mode

class SharedHandle;  // an open host file with its share-mode locks (runtime/share_lock.h)

// One line per record: a line read fills the record blank-padded (a longer line is cut and its
// rest dropped); a record added loses its trailing blanks and gets CR LF. Errors set the error
// state with the file's DOS name as the error file.
class TextFile {
 public:
  TextFile();
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Error 52 when this file is open already; 2, 3, 5 (also when another program's open mode
  // refuses this one) as DOS gives them.
  bool Open(std::string_view dos_name, int mode = open_mode::kReadWriteDenyWrite);
  // Opens an existing file by its host path, where no drive need reach it (a program's own files
  // beside it); errors name it dos_name.
  bool OpenHost(const std::string& host_path, std::string_view dos_name, int mode);
  // Creates the file empty (emptying one of that name, unless another program has it open) and
  // leaves it closed; 5 for a symbolic link in its place.
  bool Create(std::string_view dos_name);
  void Close();
  bool IsOpen() const;
  // True when the host lets the program read the file but not write it, or the name is a symbolic
  // link (never written through); adds then fail with 5.
  bool ReadOnly() const;
  void SetOptions(std::string_view options);  // "QUICKSCAN=ON" is accepted

  bool SetToStart();
  // The next line into record[0..width); false with error 33 at the end of the file.
  bool Next(char* record, size_t width);
  bool Add(const char* record, size_t width);
  uint64_t Size() const;               // bytes
  // Cuts the open file back to size bytes, as before a write that must not be left half done.
  bool Truncate(uint64_t size);
  // True when the file is not empty and its last byte is no LF: a line left without its end.
  bool EndsMidLine() const;
  // Where the last line read starts: its byte position, counted from 1 (0 before the first line).
  uint64_t LastLinePosition() const;

  template <typename Record>
  bool Next(Record& record) {
    static_assert(std::is_trivially_copyable_v<Record>);
    return Next(reinterpret_cast<char*>(&record), sizeof(Record));
  }
  template <typename Record>
  bool Add(const Record& record) {
    static_assert(std::is_trivially_copyable_v<Record>);
    return Add(reinterpret_cast<const char*>(&record), sizeof(Record));
  }

  const std::string& Name() const { return name_; }

  static bool Remove(std::string_view dos_name);
  static bool Rename(std::string_view from, std::string_view to);
  static bool Move(std::string_view from, std::string_view to);  // also to another drive
  static bool Copy(std::string_view from, std::string_view to);

 private:
  std::string name_;
  std::unique_ptr<SharedHandle> handle_;
  void SetToStartState();
  // Reads the next block into the block buffer: 1 read, 0 at the end of the file, -1 error (set).
  int Fill();

  // Bytes read ahead. Left uninitialised: most files read are a few lines, and a cleared block
  // would cost more than reading them.
  std::unique_ptr<char[]> block_;
  size_t pending_size_ = 0;   // bytes of block_ read
  size_t pending_pos_ = 0;    // the next unread byte of block_
  uint64_t read_offset_ = 0;  // host offset of block_'s first byte
  uint64_t last_line_ = 0;
  bool at_text_end_ = false;  // a Ctrl-Z ended the text
};

// Reads n bytes at a 1-based byte position.
class BinaryFile {
 public:
  BinaryFile();
  ~BinaryFile();
  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;

  bool Open(std::string_view dos_name, int mode = open_mode::kReadWriteDenyWrite);
  void Close();
  bool IsOpen() const;
  // Bytes read (fewer at the end of the file; 0 with error 33 past it or at position 0); the
  // buffer's bytes beyond those read are set to zero.
  size_t Read(void* buffer, size_t n, uint64_t position);
  uint64_t Size() const;

 private:
  std::string name_;
  std::unique_ptr<SharedHandle> handle_;
};

}  // namespace rt
