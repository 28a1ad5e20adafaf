// The SQL dialect of the PostgreSQL store.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store.h"

namespace zurav::store::pg {

class PgDialect final : public Dialect {
 public:
  const char* name() const override { return "postgresql"; }
  // ci_equals is lower(column) = lower(?): the server folds case by the
  // database's collation, so a database created with a UTF-8 locale folds
  // beyond ASCII.
  //
  // Text is `text`: the control bounds a text to its property's capacity,
  // and the store never refuses a long one.
  std::string column_type(ColumnType type) const override;
  // CREATE SEQUENCE IF NOT EXISTS, so that creating a sequence that is
  // already there is harmless.
  std::vector<std::string> create_sequence_sql(std::string_view name) const override;
  // A transaction-scoped advisory lock: a second seat migrating the same
  // database waits until the first has committed, then finds it current.
  std::string migration_lock_sql() const override {
    return "SELECT pg_advisory_xact_lock(7212404)";
  }
  std::string table_names_sql() const override {
    return "SELECT table_name FROM information_schema.tables "
           "WHERE table_schema = current_schema() ORDER BY table_name";
  }
  // The "C" collation: code point order, whatever the database's locale.
  std::string text_order(std::string_view column) const override {
    return std::string(column) + " COLLATE \"C\"";
  }
};

// The one dialect object every PostgreSQL connection hands out.
const PgDialect& postgresql_dialect();

}  // namespace zurav::store::pg
