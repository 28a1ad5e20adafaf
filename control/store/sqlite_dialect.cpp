/*
 * Supplies the SQL text that differs for sqlite3 and the C callback behind zv_fold. SqliteDialect
 * keeps no state and runs nothing: its methods return strings for a caller to execute. The
 * callback takes its folding from text_fold() at each call, so registration succeeds even before a
 * fold is set. A handle must pass through register_functions before it runs SQL naming zv_fold.
 */
#include "sqlite_dialect.h"

#include <new>

namespace zurav::store::sqlite {

// --- zv_fold -----------------------------------------------------------------------

namespace {

void fold_function(sqlite3_context* context, int /*argc*/, sqlite3_value** argv) {
  sqlite3_value* value = argv[0];
  if (sqlite3_value_type(value) != SQLITE_TEXT) {
    // NULL stays NULL; numbers and blobs have no case.
    sqlite3_result_value(context, value);
    return;
  }
  // The text is fetched before its length: this call may convert the value to UTF-8, and the byte
  // count must be that of the converted text.
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
  const int bytes = sqlite3_value_bytes(value);
  if (text == nullptr) {
    sqlite3_result_error_nomem(context);
    return;
  }
  const TextFold fold = text_fold();
  if (fold == nullptr) {
    sqlite3_result_error(context, "zv_fold: no case folding was handed to the store", -1);
    return;
  }
  // Reused between calls on a thread to spare allocations; SQLITE_TRANSIENT below makes sqlite3
  // copy the bytes before the next call overwrites them.
  thread_local std::string out;
  try {
    if (!fold(std::string_view(text, static_cast<std::size_t>(bytes)), out)) {
      sqlite3_result_error(context, "zv_fold: the text cannot be case-folded", -1);
      return;
    }
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(context);
    return;
  }
  sqlite3_result_text64(context, out.data(), out.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

}  // namespace

int register_functions(sqlite3* db) {
  // sqlite3 accepts only functions marked deterministic in an index expression.
  return sqlite3_create_function_v2(db, "zv_fold", 1,
                                    SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                    nullptr, fold_function, nullptr, nullptr, nullptr);
}

// --- Dialect ------------------------------------------------------------------------

std::string SqliteDialect::ci_index_expression(std::string_view column) const {
  std::string sql = "zv_fold(";
  sql += column;
  sql += ")";
  return sql;
}

std::string SqliteDialect::column_type(ColumnType type) const {
  static constexpr const char* kNames[] = {"INTEGER", "INTEGER", "REAL", "TEXT", "BLOB"};
  return column_type_from(type, kNames);
}

std::vector<std::string> SqliteDialect::create_sequence_sql(std::string_view name) const {
  std::string literal = "'";
  for (char c : name) {
    literal += c;
    // Doubles a quote inside the literal: a'b becomes 'a''b'.
    if (c == '\'') literal += '\'';
  }
  literal += "'";
  // Each sequence repeats the table creation, harmless after the first. The row starts at 0 and
  // next_sequence_value adds before returning, so the first key is 1.
  return {"CREATE TABLE IF NOT EXISTS zv_sequence "
          "(name TEXT PRIMARY KEY, value INTEGER NOT NULL)",
          "INSERT INTO zv_sequence (name, value) VALUES (" + literal + ", 0)"};
}

std::string SqliteDialect::table_exists_sql() const {
  return "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?";
}

std::string SqliteDialect::pattern_match(std::string_view column) const {
  std::string sql(column);
  sql += " GLOB ?";
  return sql;
}

void SqliteDialect::append_pattern_literal(std::string& pattern, std::string_view text) const {
  for (char ch : text) {
    // a*b becomes a[*]b; a lone ']' is already literal to GLOB.
    if (ch == '*' || ch == '?' || ch == '[') {
      pattern += '[';
      pattern += ch;
      pattern += ']';
    } else {
      pattern += ch;
    }
  }
}

Dialect::PlanQuery SqliteDialect::plan_query(std::string_view select) const {
  std::string sql = "EXPLAIN QUERY PLAN ";
  sql += select;
  return {std::move(sql), 3};
}

const SqliteDialect& sqlite_dialect() {
  static const SqliteDialect dialect;
  return dialect;
}

}  // namespace zurav::store::sqlite
