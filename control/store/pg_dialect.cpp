/*
 * Supplies PostgreSQL column type names and the SQL that creates a sequence, through one shared
 * dialect object.
 */
#include "pg_dialect.h"

namespace zurav::store::pg {

std::string PgDialect::column_type(ColumnType type) const {
  static constexpr const char* kNames[] = {"integer", "bigint", "double precision", "text",
                                           "bytea"};
  return column_type_from(type, kNames);
}

std::vector<std::string> PgDialect::create_sequence_sql(std::string_view name) const {
  std::string sql = "CREATE SEQUENCE IF NOT EXISTS ";
  sql += name;
  return {sql};
}

const PgDialect& postgresql_dialect() {
  // Built on the first call, which C++ makes thread-safe, then shared.
  static const PgDialect dialect;
  return dialect;
}

}  // namespace zurav::store::pg
