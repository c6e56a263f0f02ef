// Test helper: one flipped bit in a stored record image of a data file, as a bad sector leaves it.
#pragma once

#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/host_file.h"

namespace kvtest {

// Flips a bit in the middle of the stored image of a record, behind the data layer's back; false
// when the record or its image in the file cannot be found.
inline bool FlipBitInRecord(const std::string& path, int64_t record) {
  std::string stored;
  sqlite3* db = nullptr;
  sqlite3_stmt* read = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT image FROM kv_records WHERE recno = ?", -1, &read, nullptr) == SQLITE_OK) {
    sqlite3_bind_int64(read, 1, record);
    if (sqlite3_step(read) == SQLITE_ROW) {
      stored.assign(static_cast<const char*>(sqlite3_column_blob(read, 0)),
                    static_cast<size_t>(sqlite3_column_bytes(read, 0)));
    }
  }
  sqlite3_finalize(read);
  sqlite3_close(db);
  if (stored.size() < 64) return false;

  std::string bytes = ReadHostFile(path);
  const size_t at = bytes.find(stored);
  if (at == std::string::npos) return false;
  bytes[at + stored.size() / 2] = static_cast<char>(bytes[at + stored.size() / 2] ^ 0x10);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

}  // namespace kvtest
