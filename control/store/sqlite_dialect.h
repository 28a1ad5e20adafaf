// The SQL dialect of the SQLite store, and the application SQL function
// zv_fold(text): the control's case folding, handed to the store by
// set_text_fold (store.h), in SQL. The released schema version 1 builds its
// case-insensitive indexes on it, so a new store replaying that version, or a
// store still at it, needs it; later versions compare stored folds with plain
// indexes, and a store at the current version uses no function of its own.
#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <vector>

#include "store.h"

namespace zurav::store::sqlite {

class SqliteDialect final : public Dialect {
 public:
  const char* name() const override { return "sqlite"; }
  // zv_fold(column): the expression a case-insensitive index is built on
  // (ci_equals: zv_fold(column) = zv_fold(?)).
  std::string ci_index_expression(std::string_view column) const override;
  // INTEGER, REAL, TEXT or BLOB.
  std::string column_type(ColumnType type) const override;
  // A row of zv_sequence(name, value) starting at 0.
  std::vector<std::string> create_sequence_sql(std::string_view name) const override;
  std::string table_exists_sql() const override;
  std::string table_names_sql() const override {
    return "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
           "ESCAPE '\\' ORDER BY name";
  }
  // GLOB (LIKE ignores the case of ASCII letters here): '*' for any run of
  // characters, and '*', '?' and '[' of a literal each in brackets.
  std::string pattern_match(std::string_view column) const override;
  std::string_view pattern_any() const override { return "*"; }
  void append_pattern_literal(std::string& pattern, std::string_view text) const override;
  // EXPLAIN QUERY PLAN, whose rows (id, parent, notused, detail) hold each
  // step's text in their fourth column.
  PlanQuery plan_query(std::string_view select) const override;
  std::string table_columns_sql() const override {
    return "SELECT name, type FROM pragma_table_info(?) ORDER BY cid";
  }
};

// The one dialect object every SQLite connection hands out.
const SqliteDialect& sqlite_dialect();

// Registers zv_fold on `db` (every connection that makes, reads or writes a
// table with an index of schema version 1 on it needs it). Returns a sqlite3 result code.
int register_functions(sqlite3* db);

}  // namespace zurav::store::sqlite
