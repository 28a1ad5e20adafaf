// The schema description turned into SQL through a store's dialect, and the
// migrations applied through the storage interface alone, so that the same
// code serves every store.
#include "schema.h"

#include <charconv>
#include <set>

namespace zurav::store {

namespace {

// The queries in write_version and schema_version spell this table name out, so changing the
// constant alone would make them look for a different table from the one created.
constexpr std::string_view kMetaTable = "zv_meta";
constexpr std::string_view kVersionKey = "schema_version";
// The longest identifier both stores keep whole.
constexpr std::size_t kMaxIdentifier = 63;

// Every fault in a description ends here as Misuse, which keeps it distinct from errors the store
// itself reports.
[[noreturn]] void bad_schema(const std::string& message) {
  throw StoreError(ErrorKind::Misuse, "schema description: " + message);
}

// Names in the schema description become SQL text, so they are held to
// plain identifiers.
void check_identifier(std::string_view name, const char* what) {
  // The names go into the SQL unquoted. A digit passes only after the first character: "t1" is
  // accepted, while "1t" stops the loop at index 0. The empty name is refused before the loop.
  bool ok = !name.empty() && name.size() <= kMaxIdentifier;
  for (std::size_t i = 0; ok && i < name.size(); ++i) {
    const char c = name[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    const bool digit = c >= '0' && c <= '9';
    ok = letter || (digit && i > 0);
  }
  if (!ok) {
    bad_schema(std::string(what) + " name '" + std::string(name) +
               "' is not a plain identifier (letters, digits, '_', at most 63)");
  }
}

// The match is exact, including case. The pointer leads into table.columns, so it lasts only as
// long as that vector is left unchanged.
const ColumnDef* find_column(const TableDef& table, std::string_view name) {
  for (const ColumnDef& column : table.columns) {
    if (column.name == name) return &column;
  }
  return nullptr;
}

std::string column_sql(const Dialect& dialect, const ColumnDef& column) {
  check_identifier(column.name, "column");
  std::string sql = column.name;
  sql += ' ';
  sql += dialect.column_type(column.type);
  if (column.not_null) sql += " NOT NULL";
  // The default is copied into the SQL as it stands, so a text default has to bring its own
  // quotes. A not-null column n with default "0" becomes "n", the dialect's type, then "NOT NULL
  // DEFAULT 0".
  if (!column.default_value.empty()) {
    sql += " DEFAULT ";
    sql += column.default_value;
  }
  return sql;
}

std::string join_columns(const std::vector<std::string>& columns) {
  std::string sql;
  for (const std::string& column : columns) {
    if (!sql.empty()) sql += ", ";
    sql += column;
  }
  return sql;
}

// An index on `table_name`; `table` is its description when the table is
// made by the same migration (its columns are then checked), null for a
// table of an earlier version.
std::string index_sql(const Dialect& dialect, const std::string& table_name,
                      const TableDef* table, const IndexDef& index) {
  check_identifier(index.name, "index");
  check_identifier(table_name, "table");
  if (index.columns.empty()) bad_schema("index '" + index.name + "' names no column");
  for (const std::string& name : index.columns) {
    check_identifier(name, "column");
    // Without a description there is nothing to compare with, so a wrong column on an older table
    // shows up only when the store runs the statement.
    if (table != nullptr && find_column(*table, name) == nullptr) {
      bad_schema("index '" + index.name + "' names column '" + name + "', which table '" +
                 table_name + "' does not have");
    }
  }
  std::string sql = index.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ";
  sql += index.name;
  sql += " ON ";
  sql += table_name;
  sql += " (";
  // The result of find_column can be dereferenced in the test below because the loop above has
  // already refused any name the table lacks, and a null table ends the test first.
  if (index.case_insensitive) {
    // Kept for the released schema version 1 only: the dialect's expression
    // may need a function of the store's own.
    if (table == nullptr || index.columns.size() != 1 ||
        find_column(*table, index.columns[0])->type != ColumnType::Text) {
      bad_schema("case-insensitive index '" + index.name +
                 "' must name one text column of a table of its own migration");
    }
    sql += dialect.ci_index_expression(index.columns[0]);
  } else {
    sql += join_columns(index.columns);
  }
  sql += ")";
  return sql;
}

// One migration as the SQL statements that apply it: those before its fill
// and those after.
struct PlannedMigration {
  // Not owned: it points at the caller's Migration, which must outlive the plan because apply
  // reads its version, description and fill.
  const Migration* migration;
  std::vector<std::string> before;
  std::vector<std::string> after;
};

PlannedMigration plan_one(const Dialect& dialect, const Migration& migration) {
  PlannedMigration step{&migration, {}, {}};
  // Drops come first, so the same migration can reuse a dropped index's name. IF EXISTS lets the
  // migration go on when the index is already gone.
  for (const std::string& index : migration.dropped_indexes) {
    check_identifier(index, "index");
    step.before.push_back("DROP INDEX IF EXISTS " + index);
  }
  for (const TableDef& table : migration.tables) {
    for (std::string& sql : create_table_sql(dialect, table)) step.before.push_back(std::move(sql));
  }
  for (const auto& [table, column] : migration.new_columns) {
    check_identifier(table, "table");
    // This runs before the fill, so a not-null column added to a table with rows needs a default
    // that is not null; the fill comes too late to supply the values.
    step.before.push_back("ALTER TABLE " + table + " ADD COLUMN " + column_sql(dialect, column));
  }
  for (const std::string& sequence : migration.sequences) {
    check_identifier(sequence, "sequence");
    for (std::string& sql : dialect.create_sequence_sql(sequence)) {
      step.before.push_back(std::move(sql));
    }
  }
  // These wait for the fill: a unique index on a new column would fail while several old rows
  // still share its default. The null table means column names go unchecked here and a
  // case-insensitive index is refused.
  for (const auto& [table, index] : migration.new_indexes) {
    step.after.push_back(index_sql(dialect, table, nullptr, index));
  }
  return step;
}

// Checks every migration and turns it into SQL before anything runs, so a
// bad description is refused without touching the store.
std::vector<PlannedMigration> plan(const Dialect& dialect,
                                   const std::vector<Migration>& migrations) {
  std::vector<PlannedMigration> planned;
  // Starting from 0 refuses version 0 and negative ones. Gaps are allowed: 1, 2, 5 passes, while
  // 1, 3, 3 fails at the second 3.
  int previous = 0;
  for (const Migration& migration : migrations) {
    if (migration.version <= previous) {
      bad_schema("migration versions must rise from 1 (version " +
                 std::to_string(migration.version) + " follows " + std::to_string(previous) +
                 ")");
    }
    previous = migration.version;
    planned.push_back(plan_one(dialect, migration));
  }
  return planned;
}

bool table_exists(Connection& connection, std::string_view table) {
  StatementLease statement = connection.prepare(connection.dialect().table_exists_sql());
  statement->bind_text(1, table);
  return statement->step();
}

void write_version(Connection& connection, int version) {
  const std::string value = std::to_string(version);
  {
    // Update first, insert only if no row changed: this serves both a new zv_meta and one that
    // already holds a version, without a second row for the same key.
    StatementLease update = connection.prepare("UPDATE zv_meta SET value = ? WHERE key = ?");
    update->bind_text(1, value);
    update->bind_text(2, kVersionKey);
    update->step();
    if (update->rows_changed() > 0) return;
  }
  StatementLease insert = connection.prepare("INSERT INTO zv_meta (key, value) VALUES (?, ?)");
  insert->bind_text(1, kVersionKey);
  insert->bind_text(2, value);
  insert->step();
}

TableDef meta_table() {
  TableDef table;
  table.name = std::string(kMetaTable);
  table.columns = {{"key", ColumnType::Text, true, ""},
                   {"value", ColumnType::Text, true, ""}};
  table.primary_key = {"key"};
  return table;
}

void run_all(Connection& connection, const std::vector<std::string>& statements) {
  for (const std::string& sql : statements) connection.exec(sql);
}

// The error is rethrown with its kind kept, so callers can still tell the cases apart, and with
// the version and description added. Exceptions of other types from a fill pass through unchanged.
void apply(Connection& connection, const PlannedMigration& step) {
  try {
    run_all(connection, step.before);
    // The test is needed because calling an empty std::function throws. A fill must not commit or
    // roll back itself, since migrate relies on its transaction staying open to the end.
    if (step.migration->fill) step.migration->fill(connection);
    run_all(connection, step.after);
  } catch (const StoreError& error) {
    throw StoreError(error.kind(), "schema version " + std::to_string(step.migration->version) +
                                       " (" + step.migration->description + "): " + error.what());
  }
}

}  // namespace

std::vector<std::string> create_table_sql(const Dialect& dialect, const TableDef& table) {
  check_identifier(table.name, "table");
  if (table.columns.empty()) bad_schema("table '" + table.name + "' has no columns");
  std::set<std::string> seen;
  std::string sql = "CREATE TABLE " + table.name + " (";
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    const ColumnDef& column = table.columns[i];
    if (!seen.insert(column.name).second) {
      bad_schema("table '" + table.name + "' has column '" + column.name + "' twice");
    }
    if (i > 0) sql += ", ";
    sql += column_sql(dialect, column);
  }
  if (!table.primary_key.empty()) {
    // Key names need no identifier check of their own: each must equal a column name that
    // column_sql has already checked.
    for (const std::string& name : table.primary_key) {
      if (find_column(table, name) == nullptr) {
        bad_schema("the primary key of table '" + table.name + "' names column '" + name +
                   "', which the table does not have");
      }
    }
    sql += ", PRIMARY KEY (" + join_columns(table.primary_key) + ")";
  }
  sql += ")";

  std::vector<std::string> statements{sql};
  // The indexes follow the CREATE TABLE in the list because they can only be made once the table
  // exists.
  for (const IndexDef& index : table.indexes) {
    statements.push_back(index_sql(dialect, table.name, &table, index));
  }
  return statements;
}

std::vector<std::string> migration_sql(const Dialect& dialect, const Migration& migration) {
  PlannedMigration step = plan_one(dialect, migration);
  for (std::string& sql : step.after) step.before.push_back(std::move(sql));
  return step.before;
}

int schema_version(Connection& connection) {
  // The table is looked up first because a SELECT on a missing table fails. A table without the
  // version row also counts as version 0.
  if (!table_exists(connection, kMetaTable)) return 0;
  StatementLease statement = connection.prepare("SELECT value FROM zv_meta WHERE key = ?");
  statement->bind_text(1, kVersionKey);
  if (!statement->step()) return 0;
  const std::string text = statement->column_text(0);
  int version = 0;
  // from_chars stops at the first character it cannot use, so "12x" would give 12; comparing the
  // end pointer refuses it. Empty text and numbers too large for int set the error, and "-1"
  // parses but fails the sign test.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), version);
  if (error != std::errc() || end != text.data() + text.size() || version < 0) {
    throw StoreError(ErrorKind::Misuse, "the schema version '" + text + "' stored in " +
                                            connection.describe() + " is not a version number");
  }
  return version;
}

void migrate(Connection& connection, const std::vector<Migration>& migrations) {
  const std::vector<PlannedMigration> planned = plan(connection.dialect(), migrations);
  // The plan has proved that versions rise, so the last one is the highest. With an empty list,
  // any store above version 0 counts as too new.
  const int known = migrations.empty() ? 0 : migrations.back().version;
  // The rollback on failure below would otherwise discard the caller's own uncommitted work.
  if (connection.in_transaction()) {
    throw StoreError(ErrorKind::Misuse,
                     "the schema of " + connection.describe() +
                         " is migrated in a transaction of its own, not inside an open one");
  }
  const auto too_new = [known](int stored) {
    return StoreError(ErrorKind::SchemaTooNew,
                      "the database schema is version " + std::to_string(stored) +
                          ", newer than this program knows (" + std::to_string(known) +
                          "); update zurav");
  };
  // Checked first without a transaction: a store already at this version
  // (every start but the first) takes no write lock.
  int stored = schema_version(connection);
  if (stored == known) return;
  if (stored > known) throw too_new(stored);

  connection.begin();
  try {
    const std::string lock = connection.dialect().migration_lock_sql();
    if (!lock.empty()) {
      StatementLease take = connection.prepare(lock);
      // Stepping until no row is left runs the lock statement to its end; its rows are of no
      // interest.
      while (take->step()) {
      }
    }
    // Read again under the transaction: another seat may have migrated.
    stored = schema_version(connection);
    if (stored > known) throw too_new(stored);
    if (stored < known) {
      // Made inside the transaction, so a first migration that fails leaves no zv_meta behind.
      if (!table_exists(connection, kMetaTable)) {
        run_all(connection, create_table_sql(connection.dialect(), meta_table()));
      }
      for (const PlannedMigration& step : planned) {
        // With 2 stored and versions 1 to 4 planned, only 3 and 4 run, and 4 is then written once.
        if (step.migration->version > stored) apply(connection, step);
      }
      write_version(connection, known);
    }
    // Also reached when the second read finds the store up to date; the commit then just ends the
    // transaction.
    connection.commit();
  } catch (...) {
    connection.rollback();
    throw;
  }
}

}  // namespace zurav::store
