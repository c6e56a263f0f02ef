// The open database behind a keyed data file: one SQLite file holding the layout, the record images
// and one index per key, plus the state of the file's sequence, current record and hold.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "runtime/data_cipher.h"
#include "runtime/data_file.h"
#include "runtime/data_key_values.h"
#include "runtime/data_locks.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rt {

// A record as read: its number and its plain image.
struct Row {
  int64_t record = 0;
  std::string image;
};

// Where the next read of the sequence starts.
struct Cursor {
  enum class Kind { Start, End, At };
  Kind kind = Kind::Start;  // Start: next reads the first, previous the last; End: only previous reads
  int key = -1;
  KeyValue value;           // At: the place the reads start from
  int64_t next_from = 0;    // a forward read returns the first place >= (value, next_from)
  int64_t previous_from = 0;  // a backward read returns the last place <= (value, previous_from)
};

// Every failing call sets the process-wide error state and returns false.
class DataStore {
 public:
  DataStore(const FileDecl& decl, std::string path);
  ~DataStore();
  DataStore(const DataStore&) = delete;
  DataStore& operator=(const DataStore&) = delete;

  // A new empty file at path (any old file there replaced); the caller holds the file exclusively.
  static bool Create(const FileDecl& decl, const std::string& path);
  // Opens the database: 36 for no data file (also one cut short or without its layout row),
  // 47 for another layout, 48 for another owner id. KeysIntact follows at once.
  bool Open();
  // The store's integrity check of the record table and its indexes; false with 46 when damaged
  // keys can be rebuilt from the images, 36 when the images themselves cannot be read.
  bool KeysIntact();
  // Rebuilds every index from the record images (into a fresh file that replaces this one).
  bool Rebuild();

  bool ReadEdge(int key, bool backward, Row* row);  // 33 when the order is empty
  bool ReadFrom(int key, const Place& from, bool backward, Row* row);  // 33 when none
  bool ReadRecord(int64_t record, Row* row);        // 35 when absent
  bool ReadByKey(int key, const KeyValue& value, Row* row);  // 35 when absent
  bool Insert(const std::string& image, int64_t* record);    // 40 on a unique key
  bool Update(int64_t record, const std::string& image);     // 40, or 35 when the record is gone
  bool Remove(int64_t record);                                // 35 when the record is gone
  bool Count(uint32_t* records);
  // Whether another record than except already has this value of the key.
  bool KeyTaken(int key, const KeyValue& value, int64_t except, bool* taken);

  Place PlaceOf(int key, const Row& row) const;

  // One transaction around the writes from Begin to Commit: taken at once, so a station that is
  // writing makes Begin wait (up to the busy timeout) rather than the first write. A failed commit
  // rolls back; RollBack keeps the error state of the failure that called for it.
  bool Begin();
  bool Commit();
  void RollBack();
  bool InTransaction() const;

  // The session on this open file.
  DataLocks locks;
  bool exclusive = false;
  bool read_only = false;
  bool keys_damaged = false;  // opened exclusively for a rebuild: keyed reads wait for it
  Cursor cursor;
  std::optional<Row> current;  // the record last read or written
  int hold_seconds = -1;       // >= 0: the next read holds its record, waiting this long
  std::optional<int64_t> held;

 private:
  bool Execute(const std::string& sql);
  sqlite3_stmt* Statement(const std::string& sql);
  bool StepRow(sqlite3_stmt* statement, Row* row, int missing_code);
  // Runs an update or delete of one record by its number; kRecordNotFound when it changed nothing.
  bool StepRecordChange(sqlite3_stmt* statement);
  void BindKeyColumns(sqlite3_stmt* statement, int first, const std::string& image);
  bool ReadLayout();
  bool CheckKeys();
  // Whether every record image can be read from the record table.
  bool RecordsReadable();
  std::string StoredImage(const std::string& image, int64_t record) const;
  void CloseDatabase();

  const FileDecl& decl_;
  std::string path_;
  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*> statements_;
  std::unique_ptr<RecordCipher> cipher_;
};

}  // namespace rt
