// The SQL dialect of the SQLite store, and the application SQL function it
// relies on: zv_fold(text), full Unicode case folding of UTF-8 text, used for
// comparisons and indexes without regard to case (COLLATE NOCASE folds ASCII
// only).
#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <vector>

#include "store/store.h"

namespace zurav::store::sqlite {

class SqliteDialect final : public Dialect {
 public:
  const char* name() const override { return "sqlite"; }
  // zv_fold(column) = zv_fold(?)
  std::string ci_equals(std::string_view column) const override;
  // zv_fold(column): the expression a case-insensitive index is built on.
  std::string ci_index_expression(std::string_view column) const override;
  // INTEGER, REAL, TEXT or BLOB.
  std::string column_type(ColumnType type) const override;
  // A row of zv_sequence(name, value) starting at 0.
  std::vector<std::string> create_sequence_sql(std::string_view name) const override;
  std::string table_exists_sql() const override;
};

// The one dialect object every SQLite connection hands out.
const SqliteDialect& sqlite_dialect();

// Registers zv_fold on `db` (every connection that reads or writes a table
// with a case-insensitive index needs it). Returns a sqlite3 result code.
int register_functions(sqlite3* db);

// Case folding of UTF-8 text as zv_fold does it (invalid sequences become
// U+FFFD). Throws StoreError(Misuse) if ICU refuses the text.
std::string fold_case(std::string_view utf8);

}  // namespace zurav::store::sqlite
