#include "pg_dialect.h"

namespace zurav::store::pg {

std::string PgDialect::ci_equals(std::string_view column) const {
  std::string sql = "lower(";
  sql += column;
  sql += ") = lower(?)";
  return sql;
}

std::string PgDialect::column_type(ColumnType type) const {
  switch (type) {
    case ColumnType::Int32:
      return "integer";
    case ColumnType::Int64:
      return "bigint";
    case ColumnType::Double:
      return "double precision";
    case ColumnType::Text:
      return "text";
    case ColumnType::Blob:
      return "bytea";
  }
  throw StoreError(ErrorKind::Misuse,
                   "unknown column type " + std::to_string(static_cast<int>(type)) +
                       " in the schema description");
}

std::vector<std::string> PgDialect::create_sequence_sql(std::string_view name) const {
  std::string sql = "CREATE SEQUENCE IF NOT EXISTS ";
  sql += name;
  return {sql};
}

const PgDialect& postgresql_dialect() {
  static const PgDialect dialect;
  return dialect;
}

}  // namespace zurav::store::pg
