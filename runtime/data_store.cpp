// The SQLite database behind a keyed data file: layout check, owner check, record reads and writes.
#include "runtime/data_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "runtime/data_schema.h"
#include "runtime/errors.h"

namespace rt {
namespace {

constexpr int kBusyTimeoutMs = 5000;  // stations wait this long for another's write to finish
constexpr const char* kOwnerCheck = "owner id check";

// Maps a failing SQLite result to the error state; always false.
bool Fail(sqlite3* db, int rc) {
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
      SetErrorFromErrno(host != 0 ? host : EIO);
      break;
    }
    default:
      SetErrorText(CodeFromErrno(-1), std::string("General Failure: ") + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
      break;
  }
  return false;
}

void Bind(sqlite3_stmt* statement, int index, const KeyPart& part) {
  if (const auto* number = std::get_if<int64_t>(&part)) {
    sqlite3_bind_int64(statement, index, *number);
  } else {
    const std::string& text = std::get<std::string>(part);
    sqlite3_bind_blob(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
}

int BindValue(sqlite3_stmt* statement, int first, const KeyValue& value) {
  for (const KeyPart& part : value) Bind(statement, first++, part);
  return first;
}

// Resets a statement when it goes out of scope, so no read keeps the database locked for others.
struct Resetter {
  sqlite3_stmt* statement;
  ~Resetter() {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }
};

}  // namespace

DataStore::DataStore(const FileDecl& decl, std::string path) : decl_(decl), path_(std::move(path)) {}

DataStore::~DataStore() { CloseDatabase(); }

void DataStore::CloseDatabase() {
  for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
  statements_.clear();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool DataStore::Execute(const std::string& sql) {
  const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  return rc == SQLITE_OK || Fail(db_, rc);
}

sqlite3_stmt* DataStore::Statement(const std::string& sql) {
  if (auto found = statements_.find(sql); found != statements_.end()) return found->second;
  sqlite3_stmt* statement = nullptr;
  const int rc = sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
  if (rc != SQLITE_OK) {
    Fail(db_, rc);
    return nullptr;
  }
  statements_.emplace(sql, statement);
  return statement;
}

namespace {

bool OpenConnection(const std::string& path, int flags, sqlite3** db) {
  const int rc = sqlite3_open_v2(path.c_str(), db, flags, nullptr);
  if (rc != SQLITE_OK) {
    Fail(*db, rc);
    sqlite3_close_v2(*db);
    *db = nullptr;
    return false;
  }
  sqlite3_extended_result_codes(*db, 1);
  sqlite3_busy_timeout(*db, kBusyTimeoutMs);
  // A rollback journal, not WAL: the files may lie on a network share used by several stations.
  const int pragma = sqlite3_exec(*db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  return pragma == SQLITE_OK || Fail(*db, pragma);
}

// Writes the tables and the layout row of a new file into the named schema of db.
bool WriteSchema(sqlite3* db, const FileDecl& decl, std::string_view schema, const std::string& salt,
                 const std::string& owner_check) {
  for (const std::string& sql : SchemaStatements(decl, schema)) {
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(db, rc);
  }
  sqlite3_stmt* insert = nullptr;
  const std::string sql = "INSERT INTO " + std::string(schema) + ".kv_layout VALUES (1, ?, ?, ?)";
  int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &insert, nullptr);
  if (rc != SQLITE_OK) return Fail(db, rc);
  const std::string layout = LayoutText(decl);
  sqlite3_bind_text(insert, 1, layout.data(), static_cast<int>(layout.size()), SQLITE_TRANSIENT);
  if (!salt.empty()) {
    sqlite3_bind_blob(insert, 2, salt.data(), static_cast<int>(salt.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert, 3, owner_check.data(), static_cast<int>(owner_check.size()), SQLITE_TRANSIENT);
  }
  rc = sqlite3_step(insert);
  sqlite3_finalize(insert);
  return rc == SQLITE_DONE || Fail(db, rc);
}

}  // namespace

bool DataStore::Create(const FileDecl& decl, const std::string& path) {
  // Built beside the old file and renamed over it, so a failed create leaves the old file whole.
  const std::string fresh = path + "-new";
  ::unlink(fresh.c_str());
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
      ::unlink(fresh.c_str());
      SetError(err::kInsufficientMemory);
      return false;
    }
    owner_check = cipher.Seal(kOwnerCheck, 0);
  }
  sqlite3* db = nullptr;
  bool ok = OpenConnection(fresh, SQLITE_OPEN_READWRITE, &db) &&
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
            WriteSchema(db, decl, "main", salt, owner_check);
  if (ok) {
    const int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    ok = rc == SQLITE_OK || Fail(db, rc);
  }
  sqlite3_close_v2(db);
  // A journal left by a crash of the old file must not be played back into the new one.
  if (ok) ::unlink((path + "-journal").c_str());
  if (ok && ::rename(fresh.c_str(), path.c_str()) != 0) {
    SetErrorFromErrno(errno);
    ok = false;
  }
  if (!ok) ::unlink(fresh.c_str());
  return ok;
}

bool DataStore::Open() {
  if (!OpenConnection(path_, SQLITE_OPEN_READWRITE, &db_)) return false;
  return ReadLayout();
}

bool DataStore::ReadLayout() {
  sqlite3_stmt* read = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT layout, salt, owner_check FROM kv_layout WHERE id = 1", -1, &read, nullptr);
  if (rc != SQLITE_OK) {
    // A database without our layout table is no data file of this layer.
    if ((rc & 0xFF) == SQLITE_ERROR) SetError(err::kInvalidDataFile);
    else Fail(db_, rc);
    return false;
  }
  rc = sqlite3_step(read);
  if (rc != SQLITE_ROW) {
    sqlite3_finalize(read);
    return rc == SQLITE_DONE ? (SetError(err::kInvalidDataFile), false) : Fail(db_, rc);
  }
  auto blob = [read](int column) {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(read, column));
    return std::string(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(read, column)));
  };
  const std::string layout = blob(0);
  const std::string salt = blob(1);
  const std::string owner_check = blob(2);
  sqlite3_finalize(read);

  if (layout != LayoutText(decl_)) {
    SetError(err::kInvalidRecordDeclaration);
    return false;
  }
  if (!decl_.encrypted) return true;
  cipher_ = std::make_unique<RecordCipher>();
  if (!cipher_->Derive(OwnerId(), salt)) {
    SetError(err::kInsufficientMemory);
    return false;
  }
  const auto check = cipher_->Open(owner_check, 0);
  if (!check || *check != kOwnerCheck) {
    SetError(err::kInvalidOwner);
    return false;
  }
  // Space freed by a change or delete is zeroed, so no old record version lingers on disk.
  return Execute("PRAGMA secure_delete=ON");
}

bool DataStore::KeysIntact() {
  sqlite3_stmt* indexes = Statement("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'kv_key%'");
  if (!indexes) return false;
  {
    Resetter reset{indexes};
    const int rc = sqlite3_step(indexes);
    if (rc != SQLITE_ROW) return Fail(db_, rc);
    if (sqlite3_column_int64(indexes, 0) != static_cast<int64_t>(decl_.keys.size())) {
      SetError(err::kKeyFileMustBeRebuilt);
      return false;
    }
  }
  sqlite3_stmt* check = nullptr;
  int rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check(kv_records)", -1, &check, nullptr);
  if (rc != SQLITE_OK) return Fail(db_, rc);
  rc = sqlite3_step(check);
  const auto* verdict = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : nullptr;
  const bool ok = verdict && std::string_view(verdict) == "ok";
  const bool busy = (rc & 0xFF) == SQLITE_BUSY;
  sqlite3_finalize(check);
  if (busy) return Fail(db_, rc);
  if (!ok) SetError(err::kKeyFileMustBeRebuilt);
  return ok;
}

std::string DataStore::StoredImage(const std::string& image, int64_t record) const {
  return cipher_ ? cipher_->Seal(image, record) : image;
}

bool DataStore::StepRow(sqlite3_stmt* statement, Row* row, int missing_code) {
  Resetter reset{statement};
  const int rc = sqlite3_step(statement);
  if (rc == SQLITE_DONE) {
    SetError(missing_code);
    return false;
  }
  if (rc != SQLITE_ROW) return Fail(db_, rc);
  const int64_t record = sqlite3_column_int64(statement, 0);
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, 1));
  std::string stored(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(statement, 1)));
  if (cipher_) {
    auto plain = cipher_->Open(stored, record);
    if (!plain) {
      SetErrorText(err::kInvalidOwner, "Record cannot be decrypted");
      return false;
    }
    stored = std::move(*plain);
  }
  if (stored.size() != decl_.record_size) {
    SetError(err::kInvalidDataFile);
    return false;
  }
  row->record = record;
  row->image = std::move(stored);
  ClearError();
  return true;
}

bool DataStore::ReadEdge(int key, bool backward, Row* row) {
  sqlite3_stmt* read = Statement("SELECT recno, image FROM kv_records " + OrderBy(decl_, key, backward) + " LIMIT 1");
  return read && StepRow(read, row, err::kRecordNotAvailable);
}

bool DataStore::ReadFrom(int key, const Place& from, bool backward, Row* row) {
  sqlite3_stmt* read = Statement("SELECT recno, image FROM kv_records WHERE " + FromCondition(decl_, key, backward) +
                                 " " + OrderBy(decl_, key, backward) + " LIMIT 1");
  if (!read) return false;
  const int next = BindValue(read, 1, from.value);
  sqlite3_bind_int64(read, next, from.record);
  return StepRow(read, row, err::kRecordNotAvailable);
}

bool DataStore::ReadRecord(int64_t record, Row* row) {
  sqlite3_stmt* read = Statement("SELECT recno, image FROM kv_records WHERE recno = ?");
  if (!read) return false;
  sqlite3_bind_int64(read, 1, record);
  return StepRow(read, row, err::kRecordNotFound);
}

bool DataStore::ReadByKey(int key, const KeyValue& value, Row* row) {
  sqlite3_stmt* read = Statement("SELECT recno, image FROM kv_records WHERE " + EqualCondition(decl_, key) + " " +
                                 OrderBy(decl_, key, false) + " LIMIT 1");
  if (!read) return false;
  BindValue(read, 1, value);
  return StepRow(read, row, err::kRecordNotFound);
}

bool DataStore::BindKeyColumns(sqlite3_stmt* statement, int first, const std::string& image) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(image.data());
  for (const KeyDecl& key : decl_.keys) first = BindValue(statement, first, ExtractKey(decl_, key, bytes));
  return true;
}

namespace {

std::string Marks(size_t count) {
  std::string marks;
  for (size_t i = 0; i < count; ++i) marks += ", ?";
  return marks;
}

std::string Assignments(const std::string& columns) {
  // "k0_0, k0_1" -> ", k0_0 = ?, k0_1 = ?"
  std::string text;
  size_t start = 0;
  while (start < columns.size()) {
    size_t end = columns.find(", ", start);
    if (end == std::string::npos) end = columns.size();
    text += ", " + columns.substr(start, end - start) + " = ?";
    start = end + 2;
  }
  return text;
}

}  // namespace

bool DataStore::Insert(const std::string& image, int64_t* record) {
  const std::string columns = AllKeyColumns(decl_);
  sqlite3_stmt* insert = Statement("INSERT INTO kv_records(image" + (columns.empty() ? "" : ", " + columns) +
                                   ") VALUES (?" + Marks(KeyColumnCount(decl_)) + ")");
  if (!insert) return false;
  // An encrypted image is bound to its record number, known only once the row exists.
  const bool sealed = cipher_ != nullptr;
  if (sealed && !Execute("BEGIN IMMEDIATE")) return false;
  {
    Resetter reset{insert};
    // A sealed file gets a zero placeholder of the sealed size, overwritten in place below.
    if (sealed) sqlite3_bind_zeroblob(insert, 1, static_cast<int>(StoredImage(image, 0).size()));
    else sqlite3_bind_blob(insert, 1, image.data(), static_cast<int>(image.size()), SQLITE_STATIC);
    BindKeyColumns(insert, 2, image);
    const int rc = sqlite3_step(insert);
    if (rc != SQLITE_DONE) {
      Fail(db_, rc);
      if (sealed) Execute("ROLLBACK");
      return false;
    }
  }
  *record = sqlite3_last_insert_rowid(db_);
  if (!sealed) return true;
  if (!Update(*record, image)) {
    const ErrorState saved = Error();
    Execute("ROLLBACK");
    SetErrorText(saved.code, saved.text);
    return false;
  }
  return Execute("COMMIT");
}

bool DataStore::Update(int64_t record, const std::string& image) {
  sqlite3_stmt* update =
      Statement("UPDATE kv_records SET image = ?" + Assignments(AllKeyColumns(decl_)) + " WHERE recno = ?");
  if (!update) return false;
  Resetter reset{update};
  const std::string stored = StoredImage(image, record);
  sqlite3_bind_blob(update, 1, stored.data(), static_cast<int>(stored.size()), SQLITE_STATIC);
  BindKeyColumns(update, 2, image);
  sqlite3_bind_int64(update, static_cast<int>(2 + KeyColumnCount(decl_)), record);
  const int rc = sqlite3_step(update);
  if (rc != SQLITE_DONE) return Fail(db_, rc);
  if (sqlite3_changes(db_) == 0) {
    SetError(err::kRecordNotFound);
    return false;
  }
  ClearError();
  return true;
}

bool DataStore::Remove(int64_t record) {
  sqlite3_stmt* remove = Statement("DELETE FROM kv_records WHERE recno = ?");
  if (!remove) return false;
  Resetter reset{remove};
  sqlite3_bind_int64(remove, 1, record);
  const int rc = sqlite3_step(remove);
  if (rc != SQLITE_DONE) return Fail(db_, rc);
  if (sqlite3_changes(db_) == 0) {
    SetError(err::kRecordNotFound);
    return false;
  }
  ClearError();
  return true;
}

bool DataStore::Count(uint32_t* records) {
  sqlite3_stmt* count = Statement("SELECT count(*) FROM kv_records");
  if (!count) return false;
  Resetter reset{count};
  const int rc = sqlite3_step(count);
  if (rc != SQLITE_ROW) return Fail(db_, rc);
  *records = static_cast<uint32_t>(sqlite3_column_int64(count, 0));
  ClearError();
  return true;
}

bool DataStore::KeyTaken(int key, const KeyValue& value, int64_t except, bool* taken) {
  sqlite3_stmt* find =
      Statement("SELECT 1 FROM kv_records WHERE " + EqualCondition(decl_, key) + " AND recno <> ? LIMIT 1");
  if (!find) return false;
  Resetter reset{find};
  const int next = BindValue(find, 1, value);
  sqlite3_bind_int64(find, next, except);
  const int rc = sqlite3_step(find);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return Fail(db_, rc);
  *taken = rc == SQLITE_ROW;
  ClearError();
  return true;
}

Place DataStore::PlaceOf(int key, const Row& row) const {
  Place place;
  place.record = row.record;
  if (key >= 0) {
    place.value = ExtractKey(decl_, decl_.keys[static_cast<size_t>(key)],
                             reinterpret_cast<const unsigned char*>(row.image.data()));
  }
  return place;
}

bool DataStore::Rebuild() {
  const std::string fresh = path_ + "-rebuilt";
  ::unlink(fresh.c_str());
  ::unlink((fresh + "-journal").c_str());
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
    ok = rc == SQLITE_DONE || Fail(db_, rc);
  }
  bool attached = ok;
  ok = ok && Execute("BEGIN");
  // The schema and layout row are written anew, the images copied and every key column taken from them.
  if (ok) {
    for (const std::string& sql : SchemaStatements(decl_, "rebuilt")) ok = ok && Execute(sql);
  }
  ok = ok && Execute("INSERT INTO rebuilt.kv_layout SELECT * FROM main.kv_layout");
  if (ok) {
    const std::string columns = AllKeyColumns(decl_);
    sqlite3_stmt* copy = nullptr;
    sqlite3_stmt* scan = nullptr;
    const std::string insert = "INSERT INTO rebuilt.kv_records(recno, image" + (columns.empty() ? "" : ", " + columns) +
                               ") VALUES (?, ?" + Marks(KeyColumnCount(decl_)) + ")";
    int rc = sqlite3_prepare_v2(db_, insert.c_str(), -1, &copy, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, "SELECT recno, image FROM main.kv_records", -1, &scan, nullptr);
    ok = rc == SQLITE_OK || Fail(db_, rc);
    while (ok && (rc = sqlite3_step(scan)) == SQLITE_ROW) {
      const int64_t record = sqlite3_column_int64(scan, 0);
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(scan, 1));
      std::string stored(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(scan, 1)));
      sqlite3_bind_int64(copy, 1, record);
      sqlite3_bind_blob(copy, 2, stored.data(), static_cast<int>(stored.size()), SQLITE_STATIC);
      // Encrypted files have no keys, so only plain images are read for key columns.
      if (!cipher_ && stored.size() == decl_.record_size) BindKeyColumns(copy, 3, stored);
      rc = sqlite3_step(copy);
      ok = rc == SQLITE_DONE || Fail(db_, rc);
      sqlite3_reset(copy);
      sqlite3_clear_bindings(copy);
    }
    if (ok && rc != SQLITE_DONE) ok = Fail(db_, rc);
    sqlite3_finalize(copy);
    sqlite3_finalize(scan);
  }
  if (ok && !decl_.reuse_deleted) {
    ok = Execute("INSERT OR REPLACE INTO rebuilt.sqlite_sequence SELECT * FROM main.sqlite_sequence");
  }
  ok = ok && Execute("COMMIT");
  if (!ok) {
    const ErrorState saved = Error();
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    SetErrorText(saved.code, saved.text);
  }
  if (attached) sqlite3_exec(db_, "DETACH DATABASE rebuilt", nullptr, nullptr, nullptr);
  CloseDatabase();
  if (ok) {
    ::unlink((path_ + "-journal").c_str());
    if (::rename(fresh.c_str(), path_.c_str()) != 0) {
      SetErrorFromErrno(errno);
      ok = false;
    }
  }
  if (!ok) ::unlink(fresh.c_str());
  // The file stays open either way: the rebuilt one, or the old one after a failure.
  if (!OpenConnection(path_, SQLITE_OPEN_READWRITE, &db_) || !ReadLayout()) return false;
  if (ok) keys_damaged = false;
  if (ok) ClearError();
  return ok;
}

}  // namespace rt
