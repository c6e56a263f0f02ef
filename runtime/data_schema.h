// The SQL shape of a keyed data file: the layout text it remembers, its tables, key columns and orders.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/data_file.h"

namespace rt {

// Why a declaration cannot describe a data file (fields outside the record, keys over missing
// fields, keys on an encrypted file, positions too long); nullopt when it is sound.
std::optional<std::string> DeclarationFault(const FileDecl& decl);

// The record length, the field table, the keys and the attributes, one item a line; a file opens only
// under a declaration that gives the same text.
std::string LayoutText(const FileDecl& decl);

// The statements that create the tables and indexes in the named schema ("main", "rebuilt").
std::vector<std::string> SchemaStatements(const FileDecl& decl, std::string_view schema);

// "k0_0, k0_1" for key 0.
std::string KeyColumns(const FileDecl& decl, int key);
// Every key's columns, each preceded by ", ": ", k0_0, k0_1, k1_0".
std::string AllKeyColumns(const FileDecl& decl);
// ", k0_0 = ?, k0_1 = ?, k1_0 = ?"
std::string AllKeyAssignments(const FileDecl& decl);
size_t KeyColumnCount(const FileDecl& decl);
// ", ?" count times.
std::string MoreMarks(size_t count);
// "ORDER BY k0_0, k0_1, recno" ascending or descending; record order for key -1.
std::string OrderBy(const FileDecl& decl, int key, bool descending);
// "(k0_0, k0_1, recno) >= (?, ?, ?)" ("<=" backward); "recno >= ?" for key -1.
std::string FromCondition(const FileDecl& decl, int key, bool backward);
// "k0_0 = ? AND k0_1 = ?"
std::string EqualCondition(const FileDecl& decl, int key);

}  // namespace rt
