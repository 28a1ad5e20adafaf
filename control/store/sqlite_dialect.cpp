#include "store/sqlite_dialect.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <new>

namespace zurav::store::sqlite {

// --- Case folding ---------------------------------------------------------------

namespace {

bool is_ascii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Folds `utf8` into `out`; false when ICU reports an error. The scratch
// buffers are kept per thread: the function runs for every row an index
// on zv_fold touches.
bool fold_into(std::string_view utf8, std::string& out) {
  if (is_ascii(utf8)) {
    // Full case folding of ASCII is A-Z to a-z.
    out.assign(utf8.data(), utf8.size());
    for (char& c : out) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return true;
  }
  thread_local std::u16string wide;
  thread_local std::u16string folded;
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  // UTF-16 never needs more code units than UTF-8 has bytes.
  wide.resize(utf8.size() + 1);
  u_strFromUTF8WithSub(wide.data(), static_cast<int32_t>(wide.size()), &length, utf8.data(),
                       static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) return false;

  folded.resize(static_cast<std::size_t>(length) + 16);
  status = U_ZERO_ERROR;
  int32_t folded_length =
      u_strFoldCase(folded.data(), static_cast<int32_t>(folded.size()), wide.data(), length,
                    U_FOLD_CASE_DEFAULT, &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    folded.resize(static_cast<std::size_t>(folded_length) + 1);
    status = U_ZERO_ERROR;
    folded_length = u_strFoldCase(folded.data(), static_cast<int32_t>(folded.size()),
                                  wide.data(), length, U_FOLD_CASE_DEFAULT, &status);
  }
  if (U_FAILURE(status)) return false;

  // Each UTF-16 code unit becomes at most three UTF-8 bytes.
  out.resize(static_cast<std::size_t>(folded_length) * 3 + 1);
  status = U_ZERO_ERROR;
  int32_t out_length = 0;
  u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &out_length, folded.data(),
              folded_length, &status);
  if (U_FAILURE(status)) return false;
  out.resize(static_cast<std::size_t>(out_length));
  return true;
}

constexpr std::size_t kMaxFoldBytes = 0x3fffffff;

void fold_function(sqlite3_context* context, int /*argc*/, sqlite3_value** argv) {
  sqlite3_value* value = argv[0];
  if (sqlite3_value_type(value) != SQLITE_TEXT) {
    // NULL stays NULL; numbers and blobs have no case.
    sqlite3_result_value(context, value);
    return;
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
  const int bytes = sqlite3_value_bytes(value);
  if (text == nullptr) {
    sqlite3_result_error_nomem(context);
    return;
  }
  if (static_cast<std::size_t>(bytes) > kMaxFoldBytes) {
    sqlite3_result_error_toobig(context);
    return;
  }
  thread_local std::string out;
  try {
    if (!fold_into(std::string_view(text, static_cast<std::size_t>(bytes)), out)) {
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

std::string fold_case(std::string_view utf8) {
  if (utf8.size() > kMaxFoldBytes) {
    throw StoreError(ErrorKind::Misuse, "text too long to fold case");
  }
  std::string out;
  if (!fold_into(utf8, out)) {
    throw StoreError(ErrorKind::Misuse, "the text cannot be case-folded");
  }
  return out;
}

int register_functions(sqlite3* db) {
  return sqlite3_create_function_v2(db, "zv_fold", 1,
                                    SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                    nullptr, fold_function, nullptr, nullptr, nullptr);
}

// --- Dialect ------------------------------------------------------------------------

std::string SqliteDialect::ci_equals(std::string_view column) const {
  std::string sql = ci_index_expression(column);
  sql += " = zv_fold(?)";
  return sql;
}

std::string SqliteDialect::ci_index_expression(std::string_view column) const {
  std::string sql = "zv_fold(";
  sql += column;
  sql += ")";
  return sql;
}

std::string SqliteDialect::column_type(ColumnType type) const {
  switch (type) {
    case ColumnType::Int32:
    case ColumnType::Int64:
      return "INTEGER";
    case ColumnType::Double:
      return "REAL";
    case ColumnType::Text:
      return "TEXT";
    case ColumnType::Blob:
      return "BLOB";
  }
  throw StoreError(ErrorKind::Misuse, "unknown column type " +
                                          std::to_string(static_cast<int>(type)) +
                                          " in the schema description");
}

std::vector<std::string> SqliteDialect::create_sequence_sql(std::string_view name) const {
  std::string literal = "'";
  for (char c : name) {
    literal += c;
    if (c == '\'') literal += '\'';
  }
  literal += "'";
  return {"CREATE TABLE IF NOT EXISTS zv_sequence "
          "(name TEXT PRIMARY KEY, value INTEGER NOT NULL)",
          "INSERT INTO zv_sequence (name, value) VALUES (" + literal + ", 0)"};
}

std::string SqliteDialect::table_exists_sql() const {
  return "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?";
}

const SqliteDialect& sqlite_dialect() {
  static const SqliteDialect dialect;
  return dialect;
}

}  // namespace zurav::store::sqlite
