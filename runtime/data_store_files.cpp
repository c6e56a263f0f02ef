// Writing whole data files: a new empty file, and a copy with every key rebuilt from the images.
#include "runtime/data_store_files.h"

#include <sys/stat.h>

#include <cerrno>

#include "runtime/data_locks.h"
#include "runtime/data_schema.h"
#include "runtime/data_sqlite.h"
#include "runtime/data_store.h"
#include "runtime/errors.h"
#include "runtime/host_calls.h"

namespace rt {
namespace {

// The store's rollback journal beside a data file.
std::string JournalOf(const std::string& path) { return path + "-journal"; }

// Writes the tables and the layout row of a new file into the named schema of db.
bool WriteSchema(sqlite3* db, const FileDecl& decl, std::string_view schema, const std::string& salt,
                 const std::string& owner_check) {
  for (const std::string& sql : SchemaStatements(decl, schema)) {
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return SqliteFailure(db, rc);
  }
  sqlite3_stmt* insert = nullptr;
  const std::string sql = "INSERT INTO " + std::string(schema) + ".kv_layout VALUES (1, ?, ?, ?)";
  int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &insert, nullptr);
  if (rc != SQLITE_OK) return SqliteFailure(db, rc);
  const std::string layout = LayoutText(decl);
  sqlite3_bind_text(insert, 1, layout.data(), static_cast<int>(layout.size()), SQLITE_TRANSIENT);
  if (!salt.empty()) {
    sqlite3_bind_blob(insert, 2, salt.data(), static_cast<int>(salt.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert, 3, owner_check.data(), static_cast<int>(owner_check.size()), SQLITE_TRANSIENT);
  }
  rc = sqlite3_step(insert);
  sqlite3_finalize(insert);
  return rc == SQLITE_DONE || SqliteFailure(db, rc);
}

}  // namespace

bool DataStore::Create(const FileDecl& decl, const std::string& path) {
  // Built beside the old file and renamed over it, so a failed create leaves the old file whole.
  const std::string fresh = path + "-new";
  host::Unlink(fresh.c_str());
  if (const int error = CreateGroupFile(fresh); error != 0) {
    SetErrorFromErrno(error);
    return false;
  }
  std::string salt;
  std::string owner_check;
  if (decl.encrypted) {
    salt = RecordCipher::NewSalt();
    RecordCipher cipher;
    if (!cipher.Derive(OwnerId(), salt)) {
      host::Unlink(fresh.c_str());
      SetError(err::kInsufficientMemory);
      return false;
    }
    owner_check = cipher.Seal(kOwnerCheckText, 0);
  }
  sqlite3* db = nullptr;
  bool ok = OpenConnection(fresh, SQLITE_OPEN_READWRITE, &db) &&
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
            WriteSchema(db, decl, "main", salt, owner_check);
  if (ok) {
    const int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    ok = rc == SQLITE_OK || SqliteFailure(db, rc);
  }
  sqlite3_close_v2(db);
  // A journal left by a crash of the old file must not be played back into the new one.
  if (ok) host::Unlink(JournalOf(path).c_str());
  if (ok && host::Rename(fresh.c_str(), path.c_str()) != 0) {
    SetErrorFromErrno(errno);
    ok = false;
  }
  if (!ok) host::Unlink(fresh.c_str());
  return ok;
}

bool DataStore::Rebuild() {
  const std::string fresh = path_ + "-rebuilt";
  host::Unlink(fresh.c_str());
  host::Unlink(JournalOf(fresh).c_str());
  if (const int error = CreateGroupFile(fresh); error != 0) {
    SetErrorFromErrno(error);
    return false;
  }
  sqlite3_stmt* attach = Statement("ATTACH DATABASE ? AS rebuilt");
  bool ok = attach != nullptr;
  if (ok) {
    Resetter reset{attach};
    sqlite3_bind_text(attach, 1, fresh.c_str(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(attach);
    ok = rc == SQLITE_DONE || SqliteFailure(db_, rc);
  }
  bool attached = ok;
  ok = ok && Execute("BEGIN");
  // The schema and layout row are written anew, the images copied and every key column taken from them.
  if (ok) {
    for (const std::string& sql : SchemaStatements(decl_, "rebuilt")) ok = ok && Execute(sql);
  }
  ok = ok && Execute("INSERT INTO rebuilt.kv_layout SELECT * FROM main.kv_layout");
  if (ok) {
    sqlite3_stmt* copy = nullptr;
    sqlite3_stmt* scan = nullptr;
    const std::string insert = "INSERT INTO rebuilt.kv_records(recno, image" + AllKeyColumns(decl_) +
                               ") VALUES (?, ?" + MoreMarks(KeyColumnCount(decl_)) + ")";
    int rc = sqlite3_prepare_v2(db_, insert.c_str(), -1, &copy, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, "SELECT recno, image FROM main.kv_records", -1, &scan, nullptr);
    ok = rc == SQLITE_OK || SqliteFailure(db_, rc);
    while (ok && (rc = sqlite3_step(scan)) == SQLITE_ROW) {
      const int64_t record = sqlite3_column_int64(scan, 0);
      const std::string stored = ColumnBlob(scan, 1);
      sqlite3_bind_int64(copy, 1, record);
      sqlite3_bind_blob(copy, 2, stored.data(), static_cast<int>(stored.size()), SQLITE_STATIC);
      // Encrypted files have no keys, so only plain images are read for key columns.
      if (!cipher_ && stored.size() == decl_.record_size) BindKeyColumns(copy, 3, stored);
      rc = sqlite3_step(copy);
      ok = rc == SQLITE_DONE || SqliteFailure(db_, rc);
      sqlite3_reset(copy);
      sqlite3_clear_bindings(copy);
    }
    if (ok && rc != SQLITE_DONE) ok = SqliteFailure(db_, rc);
    sqlite3_finalize(copy);
    sqlite3_finalize(scan);
  }
  if (ok && !decl_.reuse_deleted) {
    // The copy has filled in its own counter, up to the highest record left; the old counter also
    // remembers deleted record numbers, which must not be handed out again. The sequence table has
    // no unique name, so the copy's row is removed rather than replaced.
    ok = Execute("DELETE FROM rebuilt.sqlite_sequence") &&
         Execute("INSERT INTO rebuilt.sqlite_sequence SELECT * FROM main.sqlite_sequence");
  }
  ok = ok && Execute("COMMIT");
  if (!ok) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  if (attached) sqlite3_exec(db_, "DETACH DATABASE rebuilt", nullptr, nullptr, nullptr);
  CloseDatabase();
  if (ok) {
    host::Unlink(JournalOf(path_).c_str());
    if (host::Rename(fresh.c_str(), path_.c_str()) != 0) {
      SetErrorFromErrno(errno);
      ok = false;
    }
  }
  if (!ok) host::Unlink(fresh.c_str());
  // The file stays open either way: the rebuilt one, or the old one after a failure.
  if (!OpenConnection(path_, SQLITE_OPEN_READWRITE, &db_) || !ReadLayout()) return false;
  if (ok) {
    keys_damaged = false;
    ClearError();
  }
  return ok;
}

bool ReplaceDataFile(const std::string& fresh, const std::string& target) {
  struct stat st {};
  int error = ::lstat(target.c_str(), &st) == 0 ? 0 : errno;
  for (const std::string& journal : {JournalOf(target), JournalOf(fresh)}) {
    if (error == 0 && host::Unlink(journal.c_str()) != 0 && errno != ENOENT) error = errno;
  }
  if (error == 0 && host::Rename(fresh.c_str(), target.c_str()) != 0) error = errno;
  if (error == 0) return true;
  SetErrorFromErrno(error);
  RemoveDataFile(fresh);
  return false;
}

bool RemoveDataFile(const std::string& path) {
  int error = 0;
  for (const std::string& name : {path, JournalOf(path), DataLocks::PathFor(path)}) {
    if (host::Unlink(name.c_str()) != 0 && errno != ENOENT && error == 0) error = errno;
  }
  if (error != 0) SetErrorFromErrno(error);
  return error == 0;
}

}  // namespace rt
