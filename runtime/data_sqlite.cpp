// SQLite helpers of the keyed data files.
#include "runtime/data_sqlite.h"

#include <cerrno>

#include "runtime/errors.h"

namespace rt {
namespace {

constexpr int kBusyTimeoutMs = 5000;  // stations wait this long for another's write to finish

}  // namespace

bool SqliteFailure(sqlite3* db, int rc) {
  // The connection reports extended codes, whose low byte is the primary one:
  // SQLITE_CONSTRAINT_UNIQUE, 2067, becomes 19, SQLITE_CONSTRAINT.
  switch (rc & 0xFF) {
    case SQLITE_CONSTRAINT:
      SetError(err::kCreatesDuplicateKey);
      break;
    case SQLITE_CORRUPT:
      SetError(err::kKeyFileMustBeRebuilt);
      break;
    case SQLITE_NOTADB:
      SetError(err::kInvalidDataFile);
      break;
    case SQLITE_NOMEM:
      SetError(err::kInsufficientMemory);
      break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      SetError(err::kAccessDenied);
      break;
    case SQLITE_FULL:
      SetErrorFromErrno(ENOSPC);
      break;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN: {
      const int host = db ? sqlite3_system_errno(db) : 0;
      // SQLite may have no host error to give; EIO then keeps the error state from being set from
      // 0.
      SetErrorFromErrno(host != 0 ? host : EIO);
      break;
    }
    default:
      SetErrorText(CodeFromErrno(-1), std::string("General Failure: ") + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
      break;
  }
  return false;
}

std::string ColumnBlob(sqlite3_stmt* statement, int column) {
  // SQLite gives a null pointer for an empty blob as well as for NULL, and the pointer lasts only
  // until the statement moves on, so the bytes are copied.
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
  return std::string(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

bool OpenConnection(const std::string& path, int flags, sqlite3** db) {
  // Set before the first connection, once: the library keeps no count of its allocations (a lock
  // on each one, for a report no one asks for), and a connection allocates cache pages as it reads
  // them instead of twenty up front, which a small data file never fills but the start pays for
  // in fresh memory.
  static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK &&
                                 sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0) == SQLITE_OK;
  (void)configured;
  // A connection is used by one thread at a time, so it needs no lock of its own.
  const int rc = sqlite3_open_v2(path.c_str(), db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    SqliteFailure(*db, rc);
    sqlite3_close_v2(*db);
    *db = nullptr;
    return false;
  }
  sqlite3_extended_result_codes(*db, 1);
  sqlite3_busy_timeout(*db, kBusyTimeoutMs);
  // A rollback journal, not WAL: the files may lie on a network share used by several stations.
  const int pragma = sqlite3_exec(*db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  if (pragma == SQLITE_OK) return true;
  // This first read of the header compares the pages it counts with the file's size: a file cut
  // short is no data file any more, and no rebuild of its keys could bring the lost pages back.
  if ((pragma & 0xFF) == SQLITE_CORRUPT) {
    SetError(err::kInvalidDataFile);
    return false;
  }
  return SqliteFailure(*db, pragma);
}

}  // namespace rt
