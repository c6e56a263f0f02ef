// The SQL shape of a keyed data file.
#include "runtime/data_schema.h"

#include "runtime/data_key_values.h"

namespace rt {
namespace {

// Turns a file declaration into a fault message, a layout text and the pieces of SQL that the
// tables and queries are made of. DeclarationFault has to pass first, since the other functions
// index fields and keys without checking. Column names all come from one helper, so tables,
// indexes, conditions and orders agree on them. Lists run through keys and then components in
// declaration order, and values bound to the marks must follow that same order.
const char* TypeName(FieldType type) {
  switch (type) {
    // These words become part of the layout text, so changing one changes the text of every
    // declaration that uses the type.
    case FieldType::String: return "string";
    case FieldType::Byte: return "byte";
    case FieldType::Short: return "short";
    case FieldType::Long: return "long";
  }
  return "?";
}

// Strings may have any length and give 0; the caller compares sizes only for the number types.
uint32_t NaturalSize(FieldType type) {
  switch (type) {
    case FieldType::Byte: return 1;
    case FieldType::Short: return 2;
    case FieldType::Long: return 4;
    case FieldType::String: break;
  }
  return 0;
}

// Built from positions, as in k1_0 for the first component of key 1, so characters such as the
// colon in field names never reach the SQL.
std::string Column(int key, size_t component) {
  return "k" + std::to_string(key) + "_" + std::to_string(component);
}

// Record order has no components, which lets the column helpers return an empty list for key -1.
size_t ComponentCount(const FileDecl& decl, int key) {
  return key < 0 ? 0 : decl.keys[static_cast<size_t>(key)].components.size();
}

std::string Joined(const std::vector<std::string>& items, std::string_view separator) {
  std::string text;
  for (const std::string& item : items) {
    // The separator depends on the text so far, so items must not be empty.
    if (!text.empty()) text += separator;
    text += item;
  }
  return text;
}

std::vector<std::string> Columns(const FileDecl& decl, int key, std::string_view suffix) {
  std::vector<std::string> columns;
  for (size_t c = 0; c < ComponentCount(decl, key); ++c) columns.push_back(Column(key, c) + std::string(suffix));
  return columns;
}

// One index per key; a sound file has them all.
std::string IndexName(size_t key) { return "kv_key" + std::to_string(key); }

}  // namespace

std::optional<std::string> DeclarationFault(const FileDecl& decl) {
  if (decl.record_size == 0) return "empty record";
  for (const FieldDecl& field : decl.fields) {
    // Widened to 64 bits because the 32-bit sum can wrap: offset 4294967295 plus size 2 would
    // become 1 and pass.
    if (field.size == 0 || field.offset + uint64_t{field.size} > decl.record_size) return field.name + " lies outside the record";
    if (field.type != FieldType::String && field.size != NaturalSize(field.type)) return field.name + " has a wrong size";
  }
  if (decl.encrypted && !decl.keys.empty()) return "keys of an encrypted file would show its contents";
  for (size_t k = 0; k < decl.keys.size(); ++k) {
    const KeyDecl& key = decl.keys[k];
    if (key.components.empty()) return key.name + " has no components";
    for (size_t index : key.components) {
      if (index >= decl.fields.size()) return key.name + " names a missing field";
    }
    // Comes after the index check, so widths are asked only of keys whose components name existing
    // fields.
    if (PositionWidth(decl, static_cast<int>(k)) > kMaxPositionWidth) return key.name + " is too long for a position";
  }
  return std::nullopt;
}

// The prefix and message name are left out, so changing them does not alter the text; reordering
// fields or keys does.
std::string LayoutText(const FileDecl& decl) {
  // Built at every open: appended in place rather than from temporaries.
  std::string text;
  // Only an estimate, 208 bytes for two fields and one key; longer text still grows as needed.
  text.reserve(64 + 48 * (decl.fields.size() + decl.keys.size()));
  const auto number = [&text](uint32_t value) { text += std::to_string(value); };
  text += "record ";
  number(decl.record_size);
  text += '\n';
  for (const FieldDecl& field : decl.fields) {
    text += "field ";
    text += field.name;
    text += ' ';
    number(field.offset);
    text += ' ';
    number(field.size);
    text += ' ';
    text += TypeName(field.type);
    text += '\n';
  }
  for (const KeyDecl& key : decl.keys) {
    text += "key ";
    text += key.name;
    text += key.unique ? " unique" : " duplicates";
    text += key.no_case ? " nocase" : " case";
    // Components are written by field name, as in "key TIC:K_AREA unique nocase TIC:AREA".
    for (size_t index : key.components) {
      text += ' ';
      text += decl.fields[index].name;
    }
    text += '\n';
  }
  text += decl.encrypted ? "encrypted yes\n" : "encrypted no\n";
  text += decl.reuse_deleted ? "reuse yes\n" : "reuse no\n";
  return text;
}

std::vector<std::string> SchemaStatements(const FileDecl& decl, std::string_view schema) {
  const std::string prefix = std::string(schema) + ".";
  std::vector<std::string> statements;
  // The check on id limits this table to a single row.
  statements.push_back("CREATE TABLE " + prefix +
                       "kv_layout(id INTEGER PRIMARY KEY CHECK (id = 1), layout TEXT NOT NULL, salt BLOB, "
                       "owner_check BLOB)");
  // Key columns carry no type: blobs then compare byte for byte and numbers as numbers.
  std::string records = "CREATE TABLE " + prefix + "kv_records(recno INTEGER PRIMARY KEY" +
                        (decl.reuse_deleted ? "" : " AUTOINCREMENT") + ", image BLOB NOT NULL";
  for (size_t k = 0; k < decl.keys.size(); ++k) {
    for (const std::string& column : Columns(decl, static_cast<int>(k), "")) records += ", " + column;
  }
  statements.push_back(records + ")");
  for (size_t k = 0; k < decl.keys.size(); ++k) {
    // SQLite wants the schema on the index name and not on the table name. Its indexes end with
    // the row id, here recno, so they also serve the tie order used by OrderBy.
    statements.push_back(std::string("CREATE ") + (decl.keys[k].unique ? "UNIQUE " : "") + "INDEX " + prefix +
                         IndexName(k) + " ON kv_records(" + KeyColumns(decl, static_cast<int>(k)) + ")");
  }
  return statements;
}

std::string KeyColumns(const FileDecl& decl, int key) { return Joined(Columns(decl, key, ""), ", "); }

namespace {

// The leading separator lets the text follow a fixed column and come out empty for a file without
// keys.
std::string EveryKeyColumn(const FileDecl& decl, std::string_view suffix) {
  std::string text;
  for (size_t k = 0; k < decl.keys.size(); ++k) {
    for (const std::string& column : Columns(decl, static_cast<int>(k), suffix)) text += ", " + column;
  }
  return text;
}

}  // namespace

std::string AllKeyColumns(const FileDecl& decl) { return EveryKeyColumn(decl, ""); }

std::string AllKeyAssignments(const FileDecl& decl) { return EveryKeyColumn(decl, " = ?"); }

// With KeyColumnCount as the count, this gives one mark for each column of AllKeyColumns.
std::string MoreMarks(size_t count) {
  std::string marks;
  for (size_t i = 0; i < count; ++i) marks += ", ?";
  return marks;
}

// A field used in two keys counts twice, because each key stores its own copy.
size_t KeyColumnCount(const FileDecl& decl) {
  size_t count = 0;
  for (const KeyDecl& key : decl.keys) count += key.components.size();
  return count;
}

// The record number comes last so that equal keys still have one fixed order. DESC applies to a
// single column in SQL, so each one carries it.
std::string OrderBy(const FileDecl& decl, int key, bool descending) {
  std::vector<std::string> columns = Columns(decl, key, descending ? " DESC" : "");
  columns.push_back(descending ? "recno DESC" : "recno");
  return "ORDER BY " + Joined(columns, ", ");
}

std::string FromCondition(const FileDecl& decl, int key, bool backward) {
  const std::string op = backward ? " <= " : " >= ";
  if (key < 0) return "recno" + op + "?";
  std::vector<std::string> columns = Columns(decl, key, "");
  columns.push_back("recno");
  std::vector<std::string> marks(columns.size(), "?");
  // Row values compare from left to right: from (OAK, 8) forward, OAK in record 7 is skipped, OAK
  // in record 8 matches, and so does any greater key. Bind the components first, then the record
  // number.
  return "(" + Joined(columns, ", ") + ")" + op + "(" + Joined(marks, ", ") + ")";
}

// Gives an empty text for key -1, so it suits real keys only.
std::string EqualCondition(const FileDecl& decl, int key) {
  return Joined(Columns(decl, key, " = ?"), " AND ");
}

}  // namespace rt
