// The SQLite database behind a keyed data file: layout check, owner check, record reads and writes.
#include "runtime/data_store.h"

#include "runtime/data_schema.h"
#include "runtime/data_sqlite.h"
#include "runtime/errors.h"

namespace rt {
namespace {

// Binds a number as an SQLite integer and text as a blob, so text is compared byte by byte and may
// hold zero bytes. SQLITE_TRANSIENT makes SQLite copy the bytes, so the key value may be a
// temporary, as it is in BindKeyColumns.
void Bind(sqlite3_stmt* statement, int index, const KeyPart& part) {
  if (const auto* number = std::get_if<int64_t>(&part)) {
    sqlite3_bind_int64(statement, index, *number);
  } else {
    const std::string& text = std::get<std::string>(part);
    sqlite3_bind_blob(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
}

// Returns the next free parameter index, which lets callers chain further values: a two-part key
// bound from 1 returns 3. An empty value binds nothing and returns first unchanged.
int BindValue(sqlite3_stmt* statement, int first, const KeyValue& value) {
  for (const KeyPart& part : value) Bind(statement, first++, part);
  return first;
}

}  // namespace

// Keeps a reference to decl, so the declaration must outlive the store. No file is touched until
// Open.
DataStore::DataStore(const FileDecl& decl, std::string path) : decl_(decl), path_(std::move(path)) {}

DataStore::~DataStore() { CloseDatabase(); }

// Statements are finalized before the close, because sqlite3_close_v2 keeps a connection alive
// while it still has statements. Clearing the map and the pointer makes a second call harmless:
// Rebuild closes here, and the destructor may do so again.
void DataStore::CloseDatabase() {
  for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
  statements_.clear();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool DataStore::Execute(const std::string& sql) {
  const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  return rc == SQLITE_OK || SqliteFailure(db_, rc);
}

// Prepares a text once and keeps the statement under that text until CloseDatabase. The map owns
// it, so callers reset it and do not finalize it. Null means the prepare failed, with the error
// already set.
sqlite3_stmt* DataStore::Statement(const std::string& sql) {
  if (auto found = statements_.find(sql); found != statements_.end()) return found->second;
  sqlite3_stmt* statement = nullptr;
  const int rc = sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
  if (rc != SQLITE_OK) {
    SqliteFailure(db_, rc);
    return nullptr;
  }
  statements_.emplace(sql, statement);
  return statement;
}

bool DataStore::Open() {
  if (!OpenConnection(path_, SQLITE_OPEN_READWRITE, &db_)) return false;
  // The checks of an open read under one transaction, ended by KeysIntact: one shared lock and one
  // look for a hot journal, where each statement on its own would take and drop them again.
  return Execute("BEGIN") && ReadLayout();
}

// Runs inside the read transaction Open began, and once more when Rebuild reopens the file. Its
// statement is prepared outside the cache and finalized before the checks.
bool DataStore::ReadLayout() {
  sqlite3_stmt* read = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT layout, salt, owner_check FROM kv_layout WHERE id = 1", -1, &read, nullptr);
  // A database without our layout table, or whose layout row is lost, is no data file of this layer;
  // a rebuild of the keys could not bring it back.
  const auto no_layout = [](int code) { return (code & 0xFF) == SQLITE_ERROR || (code & 0xFF) == SQLITE_CORRUPT; };
  if (rc != SQLITE_OK) {
    if (no_layout(rc)) SetError(err::kInvalidDataFile);
    else SqliteFailure(db_, rc);
    return false;
  }
  rc = sqlite3_step(read);
  if (rc != SQLITE_ROW) {
    sqlite3_finalize(read);
    if (rc == SQLITE_DONE || no_layout(rc)) {
      SetError(err::kInvalidDataFile);
      return false;
    }
    return SqliteFailure(db_, rc);
  }
  // ColumnBlob copies the bytes, so the three values survive the finalize that ends the row.
  const std::string layout = ColumnBlob(read, 0);
  const std::string salt = ColumnBlob(read, 1);
  const std::string owner_check = ColumnBlob(read, 2);
  sqlite3_finalize(read);

  // The layout is compared before the owner, so a file with another layout reports that error even
  // if the owner id is wrong too.
  if (layout != LayoutText(decl_)) {
    SetError(err::kInvalidRecordDeclaration);
    return false;
  }
  // With no encryption cipher_ stays null, and the reads and writes below test that pointer to
  // tell plain images from sealed ones.
  if (!decl_.encrypted) return true;
  cipher_ = std::make_unique<RecordCipher>();
  if (!cipher_->Derive(OwnerId(), salt)) {
    SetError(err::kInsufficientMemory);
    return false;
  }
  // Create sealed the check text under record number 0, so it is opened with 0 here. A failed
  // opening and a different text both count as a wrong owner.
  const auto check = cipher_->Open(owner_check, 0);
  if (!check || *check != kOwnerCheckText) {
    SetError(err::kInvalidOwner);
    return false;
  }
  // Space freed by a change or delete is zeroed, so no old record version lingers on disk.
  return Execute("PRAGMA secure_delete=ON");
}

bool DataStore::KeysIntact() {
  const bool intact = CheckKeys();
  RollBack();  // nothing was written: this only ends the read Open began
  return intact;
}

// Looks for missing indexes first, then for damaged ones. The integrity check compares the indexes
// that exist and would not miss a dropped one: a declaration with three keys and a file with two
// indexes fails at the count.
bool DataStore::CheckKeys() {
  sqlite3_stmt* indexes = Statement("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'kv_key%'");
  if (!indexes) return false;
  {
    Resetter reset{indexes};
    const int rc = sqlite3_step(indexes);
    if (rc != SQLITE_ROW) return SqliteFailure(db_, rc);
    if (sqlite3_column_int64(indexes, 0) != static_cast<int64_t>(decl_.keys.size())) {
      SetError(err::kKeyFileMustBeRebuilt);
      return false;
    }
  }
  sqlite3_stmt* check = nullptr;
  int rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check(kv_records)", -1, &check, nullptr);
  if (rc != SQLITE_OK) return SqliteFailure(db_, rc);
  rc = sqlite3_step(check);
  const auto* verdict = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : nullptr;
  // The verdict text belongs to the statement, so it is compared before the finalize frees it.
  const bool ok = verdict && std::string_view(verdict) == "ok";
  // A busy database says nothing about the keys. Without this case a lock held by another station
  // would be reported as damage.
  const bool busy = (rc & 0xFF) == SQLITE_BUSY;
  sqlite3_finalize(check);
  if (busy) return SqliteFailure(db_, rc);
  // RecordsReadable sets its own error when it fails, so the rebuild code is set just when the
  // images can still be copied.
  if (!ok && RecordsReadable()) SetError(err::kKeyFileMustBeRebuilt);
  return ok;
}

bool DataStore::RecordsReadable() {
  // The table itself, never an index: the images are what a rebuild copies.
  sqlite3_stmt* scan = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT recno, image FROM kv_records NOT INDEXED", -1, &scan, nullptr);
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(scan)) == SQLITE_ROW) sqlite3_column_blob(scan, 1);
  }
  sqlite3_finalize(scan);
  // SQLITE_DONE means the scan reached the end of the table; a stop at any other result leaves
  // records unread.
  if (rc == SQLITE_DONE) return true;
  if ((rc & 0xFF) == SQLITE_CORRUPT) SetError(err::kInvalidDataFile);
  else SqliteFailure(db_, rc);
  return false;
}

// The record number goes into the seal, and StepRow must pass the same number to open it again.
std::string DataStore::StoredImage(const std::string& image, int64_t record) const {
  return cipher_ ? cipher_->Seal(image, record) : image;
}

// Shared end of the single-row reads: steps once, opens the image if it is sealed, and resets the
// statement on every return. The caller picks the code for no row, since an exhausted order and an
// absent record are different errors. Row is written last, so a failed read leaves it as it was.
bool DataStore::StepRow(sqlite3_stmt* statement, Row* row, int missing_code) {
  Resetter reset{statement};
  const int rc = sqlite3_step(statement);
  if (rc == SQLITE_DONE) {
    SetError(missing_code);
    return false;
  }
  if (rc != SQLITE_ROW) return SqliteFailure(db_, rc);
  const int64_t record = sqlite3_column_int64(statement, 0);
  std::string stored = ColumnBlob(statement, 1);
  if (cipher_) {
    auto plain = cipher_->Open(stored, record);
    if (!plain) {
      SetErrorText(err::kInvalidOwner, "Record cannot be decrypted");
      return false;
    }
    stored = std::move(*plain);
  }
  // Checked after decryption, because record_size is the length of the plain image. PlaceOf later
  // takes key fields from these bytes and relies on a full record.
  if (stored.size() != decl_.record_size) {
    SetError(err::kInvalidDataFile);
    return false;
  }
  row->record = record;
  row->image = std::move(stored);
  ClearError();
  return true;
}

// Leaves the reset to the caller's Resetter. An update or delete that matches no row still ends
// with SQLITE_DONE, so the change count is what shows that the record is gone.
bool DataStore::StepRecordChange(sqlite3_stmt* statement) {
  const int rc = sqlite3_step(statement);
  if (rc != SQLITE_DONE) return SqliteFailure(db_, rc);
  if (sqlite3_changes(db_) == 0) {
    SetError(err::kRecordNotFound);
    return false;
  }
  ClearError();
  return true;
}

bool DataStore::ReadEdge(int key, bool backward, Row* row) {
  sqlite3_stmt* read = Statement("SELECT recno, image FROM kv_records " + OrderBy(decl_, key, backward) + " LIMIT 1");
  return read && StepRow(read, row, err::kRecordNotAvailable);
}

// The key parts take the first parameters and the record number the one after them: parts in 1 and
// 2 put it in 3. The number gives records with equal key values a definite place.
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

// When several records share the value, the first in the key's forward order is returned.
bool DataStore::ReadByKey(int key, const KeyValue& value, Row* row) {
  sqlite3_stmt* read = Statement("SELECT recno, image FROM kv_records WHERE " + EqualCondition(decl_, key) + " " +
                                 OrderBy(decl_, key, false) + " LIMIT 1");
  if (!read) return false;
  BindValue(read, 1, value);
  return StepRow(read, row, err::kRecordNotFound);
}

// Expects the plain image and fills the key columns in declaration order, which must match the
// column lists in the SQL. Keys of two and one parts starting at 2 fill parameters 2, 3 and 4.
void DataStore::BindKeyColumns(sqlite3_stmt* statement, int first, const std::string& image) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(image.data());
  for (const KeyDecl& key : decl_.keys) first = BindValue(statement, first, ExtractKey(decl_, key, bytes));
}

bool DataStore::Insert(const std::string& image, int64_t* record) {
  sqlite3_stmt* insert = Statement("INSERT INTO kv_records(image" + AllKeyColumns(decl_) + ") VALUES (?" +
                                   MoreMarks(KeyColumnCount(decl_)) + ")");
  if (!insert) return false;
  // An encrypted image is bound to its record number, known only once the row exists: the two steps
  // are one transaction of their own, or one savepoint inside the caller's.
  const bool sealed = cipher_ != nullptr;
  // Under a caller's transaction a savepoint is used, since SQLite refuses a nested BEGIN, and
  // undoing it keeps the caller's earlier writes.
  const bool alone = sealed && !InTransaction();
  if (sealed && !Execute(alone ? "BEGIN IMMEDIATE" : "SAVEPOINT seal")) return false;
  // A failed seal or commit must not leave the transaction open: it would keep other stations
  // from writing and make every later add of this file fail.
  const auto undo = [this, alone] {
    // Run directly rather than through Execute, so the error state still describes the failure
    // that led here.
    sqlite3_exec(db_, alone ? "ROLLBACK" : "ROLLBACK TO seal; RELEASE seal", nullptr, nullptr, nullptr);
    return false;
  };
  {
    Resetter reset{insert};
    // A sealed file gets a zero placeholder of the sealed size, overwritten in place below.
    if (sealed) sqlite3_bind_zeroblob(insert, 1, static_cast<int>(StoredImage(image, 0).size()));
    else sqlite3_bind_blob(insert, 1, image.data(), static_cast<int>(image.size()), SQLITE_STATIC);
    BindKeyColumns(insert, 2, image);
    const int rc = sqlite3_step(insert);
    if (rc != SQLITE_DONE) {
      SqliteFailure(db_, rc);
      return sealed ? undo() : false;
    }
  }
  *record = sqlite3_last_insert_rowid(db_);
  if (!sealed) return true;
  // Update seals the image under the number just assigned and replaces the placeholder.
  if (!Update(*record, image) || !Execute(alone ? "COMMIT" : "RELEASE seal")) return undo();
  return true;
}

bool DataStore::Begin() { return Execute("BEGIN IMMEDIATE"); }

bool DataStore::Commit() {
  // A commit that fails, for example on a busy database, can leave the transaction open, hence the
  // rollback.
  if (Execute("COMMIT")) return true;
  RollBack();
  return false;
}

void DataStore::RollBack() {
  // SQLite ends a transaction by itself on some errors, such as a full disk, so there may be
  // nothing left to roll back.
  if (InTransaction()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool DataStore::InTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

// Image and key columns change in one statement, so a unique key violation leaves both as they
// were.
bool DataStore::Update(int64_t record, const std::string& image) {
  sqlite3_stmt* update =
      Statement("UPDATE kv_records SET image = ?" + AllKeyAssignments(decl_) + " WHERE recno = ?");
  if (!update) return false;
  Resetter reset{update};
  const std::string stored = StoredImage(image, record);
  sqlite3_bind_blob(update, 1, stored.data(), static_cast<int>(stored.size()), SQLITE_STATIC);
  BindKeyColumns(update, 2, image);
  // The record number follows the image and the key columns: with three key columns it is
  // parameter 5.
  sqlite3_bind_int64(update, static_cast<int>(2 + KeyColumnCount(decl_)), record);
  return StepRecordChange(update);
}

bool DataStore::Remove(int64_t record) {
  sqlite3_stmt* remove = Statement("DELETE FROM kv_records WHERE recno = ?");
  if (!remove) return false;
  Resetter reset{remove};
  sqlite3_bind_int64(remove, 1, record);
  return StepRecordChange(remove);
}

bool DataStore::Count(uint32_t* records) {
  sqlite3_stmt* count = Statement("SELECT count(*) FROM kv_records");
  if (!count) return false;
  Resetter reset{count};
  const int rc = sqlite3_step(count);
  // An aggregate without grouping yields a row even for an empty table, so anything else is a
  // failure.
  if (rc != SQLITE_ROW) return SqliteFailure(db_, rc);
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
  // No row is a valid answer here, meaning the value is free; taken is left untouched on a
  // failure.
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return SqliteFailure(db_, rc);
  *taken = rc == SQLITE_ROW;
  ClearError();
  return true;
}

Place DataStore::PlaceOf(int key, const Row& row) const {
  Place place;
  place.record = row.record;
  // A negative key stands for record number order, where the place is the number alone and the
  // value stays empty.
  if (key >= 0) {
    place.value = ExtractKey(decl_, decl_.keys[static_cast<size_t>(key)],
                             reinterpret_cast<const unsigned char*>(row.image.data()));
  }
  return place;
}

}  // namespace rt
