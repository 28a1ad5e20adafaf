/*
 * Wraps one sqlite3_stmt from compiling to freeing. prepare() refuses text that is not exactly one
 * statement, the bind calls fill its parameters, step() runs it row by row, and the column readers
 * take values from the current row. has_row_ and done_ link these calls: step() sets them, reset()
 * clears them, and a column can be read just while has_row_ is true. A statement that has returned
 * a row or finished must be reset before it is bound again, or sqlite3 refuses the binding.
 */
#include "sqlite_statement.h"

#include <climits>

#include "sqlite_errors.h"

namespace zurav::store::sqlite {

namespace {

std::string running(const char* sql) {
  return "running " + sql_for_message(sql != nullptr ? sql : "");
}

// Semicolons count as blank, so a tail of "; " passes without a second prepare. An empty tail is
// blank too, while "-- x" is not and goes on to the closer check in prepare().
bool blank(const char* text) {
  for (; *text != '\0'; ++text) {
    if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r' && *text != ';') {
      return false;
    }
  }
  return true;
}

}  // namespace

std::unique_ptr<SqliteStatement> SqliteStatement::prepare(sqlite3* db, const std::string& path,
                                                          std::string_view sql) {
  // The length is passed as an int with one added for the terminator: a size of INT_MAX - 1 still
  // fits, INT_MAX would overflow.
  if (sql.size() >= static_cast<std::size_t>(INT_MAX)) {
    throw StoreError(ErrorKind::Misuse, "SQL text too long for the database file '" + path + "'");
  }
  // A terminated copy: the tail check below reads up to the terminator, and
  // a length that counts it spares sqlite3 a copy of its own.
  const std::string text(sql);
  sqlite3_stmt* statement = nullptr;
  const char* tail = nullptr;
  // The persistent flag tells sqlite3 that the statement will be kept and reused. The tail points
  // into text, just past the first statement, so it is usable only while text lives.
  int rc = sqlite3_prepare_v3(db, text.c_str(), static_cast<int>(text.size()) + 1,
                              SQLITE_PREPARE_PERSISTENT, &statement, &tail);
  if (rc != SQLITE_OK) {
    throw sqlite_error(db, rc, path, "preparing " + sql_for_message(sql));
  }
  // sqlite3 reports success with a null statement when the text holds nothing but whitespace or
  // comments.
  if (statement == nullptr) {
    throw StoreError(ErrorKind::Misuse, "no SQL statement in '" + sql_for_message(sql) +
                                            "' for the database file '" + path + "'");
  }
  // Ownership is taken before the tail is checked, so that the throw below also finalizes the
  // first statement.
  std::unique_ptr<SqliteStatement> result(new SqliteStatement(db, path, statement));
  if (tail != nullptr && !blank(tail)) {
    // Only a comment may follow; a second statement is refused rather than
    // silently ignored.
    sqlite3_stmt* second = nullptr;
    rc = sqlite3_prepare_v2(db, tail, -1, &second, nullptr);
    // A tail that does not compile counts as a second statement too: "SELECT 1; -- x" passes,
    // "SELECT 1; SELECT 2" and "SELECT 1; oops" are refused.
    const bool more = rc != SQLITE_OK || second != nullptr;
    sqlite3_finalize(second);
    if (more) {
      throw StoreError(ErrorKind::Misuse, "more than one SQL statement in '" +
                                              sql_for_message(sql) +
                                              "' for the database file '" + path + "'");
    }
  }
  return result;
}

// Takes ownership of the statement but borrows db and path. The column count is 0 for a statement
// that returns no data, and then no index passes check_column().
SqliteStatement::SqliteStatement(sqlite3* db, const std::string& path, sqlite3_stmt* statement)
    : db_(db), path_(path), statement_(statement), columns_(sqlite3_column_count(statement)) {}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

void SqliteStatement::reset() {
  // sqlite3_reset repeats the code of a failed step, which step() has
  // already reported.
  sqlite3_reset(statement_);
  // sqlite3_reset keeps the bindings; without this call a parameter left unbound in the next use
  // would run with the value of the last one instead of NULL.
  sqlite3_clear_bindings(statement_);
  has_row_ = false;
  done_ = false;
  rows_changed_ = 0;
}

void SqliteStatement::misuse(const std::string& what) const {
  throw StoreError(ErrorKind::Misuse, what + " in " + sql_for_message(sql()) +
                                          " on the database file '" + path_ + "'");
}

void SqliteStatement::check_bind(int result_code, int index) {
  if (result_code == SQLITE_OK) return;
  if (result_code == SQLITE_RANGE) {
    misuse("parameter " + std::to_string(index) + " out of range (the statement has " +
           std::to_string(sqlite3_bind_parameter_count(statement_)) + ")");
  }
  if (result_code == SQLITE_MISUSE) {
    misuse("binding parameter " + std::to_string(index) + " while the statement runs");
  }
  throw sqlite_error(db_, result_code, path_,
                     "binding parameter " + std::to_string(index) + " of " +
                         sql_for_message(sql()));
}

void SqliteStatement::bind_null(int index) {
  check_bind(sqlite3_bind_null(statement_, index), index);
}

void SqliteStatement::bind_int(int index, int64_t value) {
  check_bind(sqlite3_bind_int64(statement_, index, value), index);
}

void SqliteStatement::bind_double(int index, double value) {
  check_bind(sqlite3_bind_double(statement_, index, value), index);
}

void SqliteStatement::bind_text(int index, std::string_view value) {
  // An empty view may have no data pointer; sqlite3 would bind that as NULL.
  const char* data = value.data() != nullptr ? value.data() : "";
  // SQLITE_TRANSIENT makes sqlite3 copy the bytes before it returns, so the caller's buffer may go
  // away before step().
  check_bind(sqlite3_bind_text64(statement_, index, data, value.size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8),
             index);
}

void SqliteStatement::bind_blob(int index, const void* data, std::size_t size) {
  if (size == 0) {
    // An empty blob, not NULL (sqlite3 binds a null pointer as NULL).
    check_bind(sqlite3_bind_zeroblob(statement_, index, 0), index);
    return;
  }
  if (data == nullptr) {
    misuse("parameter " + std::to_string(index) + " is a blob of " + std::to_string(size) +
           " bytes without data");
  }
  check_bind(sqlite3_bind_blob64(statement_, index, data, size, SQLITE_TRANSIENT), index);
}

bool SqliteStatement::step() {
  // Calling sqlite3_step again after completion would start the statement over, and an INSERT
  // would add its row twice.
  if (done_) return false;
  const int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) {
    has_row_ = true;
    return true;
  }
  has_row_ = false;
  if (rc == SQLITE_DONE) {
    done_ = true;
    // sqlite3_changes64 belongs to the connection and keeps the count of its last INSERT, UPDATE
    // or DELETE, so a SELECT would otherwise report another statement's changes.
    rows_changed_ = sqlite3_stmt_readonly(statement_) ? 0 : sqlite3_changes64(db_);
    return false;
  }
  StoreError error = sqlite_error(db_, rc, path_, running(sql()));
  // Ready to run again with the same bindings (a caller may retry when busy).
  sqlite3_reset(statement_);
  throw error;
}

void SqliteStatement::column_misuse(int column) const {
  if (!has_row_) misuse("reading column " + std::to_string(column) + " without a current row");
  misuse("column " + std::to_string(column) + " out of range (the result has " +
         std::to_string(columns_) + ")");
}

bool SqliteStatement::column_is_null(int column) const {
  check_column(column);
  return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

// A NULL reads as 0 here. To tell them apart, call column_is_null() first: the type sqlite3
// reports is undefined once a read has converted the value.
int64_t SqliteStatement::column_int(int column) const {
  check_column(column);
  return sqlite3_column_int64(statement_, column);
}

double SqliteStatement::column_double(int column) const {
  check_column(column);
  return sqlite3_column_double(statement_, column);
}

std::string_view SqliteStatement::column_text_view(int column) const {
  check_column(column);
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  // The size is asked for after the text, because fetching the text may convert the value to UTF-8
  // and change its length.
  const int bytes = sqlite3_column_bytes(statement_, column);
  if (text == nullptr) return std::string_view();
  return std::string_view(text, static_cast<std::size_t>(bytes));
}

std::string SqliteStatement::column_text(int column) const {
  return std::string(SqliteStatement::column_text_view(column));
}

std::vector<uint8_t> SqliteStatement::column_blob(int column) const {
  check_column(column);
  const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(statement_, column));
  const int bytes = sqlite3_column_bytes(statement_, column);
  // sqlite3 gives a null pointer for a zero-length blob as well as for NULL, so both come back as
  // an empty vector.
  if (data == nullptr) return {};
  return std::vector<uint8_t>(data, data + bytes);
}

}  // namespace zurav::store::sqlite
