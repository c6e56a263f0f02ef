// SQLite helpers of the keyed data files: results mapped to the error state, connections, statements.
#pragma once

#include <sqlite3.h>

#include <string>

namespace rt {

// Sets the error state for a failing SQLite result (40 for a unique key, 46 for a damaged file,
// 36 for no database, 5 for a busy or read-only one, host errors by errno); always false.
bool SqliteFailure(sqlite3* db, int rc);

// Opens a connection with the busy timeout and the rollback journal; false with the error state set
// (36 for a file shorter than its header says).
bool OpenConnection(const std::string& path, int flags, sqlite3** db);

// The bytes of a blob column of the current row ("" for NULL).
std::string ColumnBlob(sqlite3_stmt* statement, int column);

// Resets a statement when it goes out of scope, so no read keeps the database locked for others.
struct Resetter {
  sqlite3_stmt* statement;
  ~Resetter() {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }
};

}  // namespace rt
