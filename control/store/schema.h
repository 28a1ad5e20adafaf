// The store schema, described once as data and turned into SQL by each
// store's dialect. Migrations are applied in version order inside one
// transaction; the version reached is kept in the table zv_meta.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "store.h"

namespace zurav::store {

struct ColumnDef {
  std::string name;
  ColumnType type;
  bool not_null = false;
  std::string default_value; // a literal in SQL ("0", "''"); empty = no default
};

struct IndexDef {
  std::string name;
  std::vector<std::string> columns;
  bool unique = false;
  bool case_insensitive = false;  // one text column, compared without regard to case
};

struct TableDef {
  std::string name;
  std::vector<ColumnDef> columns;
  std::vector<std::string> primary_key;
  std::vector<IndexDef> indexes;
};

// One schema version: what it changes in the previous one. Its parts run in
// this order: dropped indexes, new tables, new columns, new sequences, fill,
// new indexes.
struct Migration {
  int version;
  std::string description;
  std::vector<TableDef> tables;                               // new tables
  std::vector<std::pair<std::string, ColumnDef>> new_columns; // (table, column)
  // (table, index): plain indexes on tables of earlier versions.
  std::vector<std::pair<std::string, IndexDef>> new_indexes;
  std::vector<std::string> sequences;                         // new key sequences
  std::vector<std::string> dropped_indexes;                   // indexes of earlier versions
  // Code that fills the new columns from the rows already stored, run inside
  // the migration's transaction before the new indexes are made; a throw
  // rolls the whole migration back. Empty for none.
  std::function<void(Connection&)> fill;
};

// Current schema version of the stored database: 0 for an empty database.
int schema_version(Connection& connection);

// Applies every migration newer than the stored version, in one transaction.
// Throws StoreError(SchemaTooNew) when the stored version is newer than the
// last migration, naming both versions.
void migrate(Connection& connection, const std::vector<Migration>& migrations);

// The DDL a table turns into on this dialect (for tests and the README).
std::vector<std::string> create_table_sql(const Dialect& dialect, const TableDef& table);

// The statements of one migration on this dialect, in the order they run
// (its fill runs between the sequences and the new indexes).
std::vector<std::string> migration_sql(const Dialect& dialect, const Migration& migration);

}  // namespace zurav::store
