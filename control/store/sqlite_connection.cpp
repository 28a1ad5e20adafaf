#include "store/sqlite_connection.h"

#include <utility>

#include "store/sqlite_dialect.h"
#include "store/sqlite_errors.h"

namespace zurav::store::sqlite {

namespace {

constexpr std::string_view kNextSequenceSql =
    "UPDATE zv_sequence SET value = value + 1 WHERE name = ? RETURNING value";
constexpr std::string_view kAliveSql = "SELECT 1";

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::unique_ptr<Connection> open_sqlite(const std::string& path, const Options& options) {
  return SqliteConnection::open(path, options);
}

std::unique_ptr<SqliteConnection> SqliteConnection::open(const std::string& path,
                                                         const Options& options) {
  if (path.empty()) {
    throw StoreError(ErrorKind::CannotOpen, "no SQLite database file was named");
  }
  if (options.busy_timeout_ms < 0) {
    throw StoreError(ErrorKind::Misuse, "the busy timeout for the database file '" + path +
                                            "' is negative (" +
                                            std::to_string(options.busy_timeout_ms) + " ms)");
  }
  // sqlite3 here reads names starting with "file:" as URIs; a relative path
  // that happens to start so is still a path.
  const std::string file = starts_with(path, "file:") ? "./" + path : path;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (options.create_if_missing) flags |= SQLITE_OPEN_CREATE;
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    StoreError error = open_error(db, rc, path, options.create_if_missing);
    sqlite3_close(db);
    throw error;
  }
  std::unique_ptr<SqliteConnection> connection(new SqliteConnection(db, path));
  connection->configure(options);
  return connection;
}

SqliteConnection::SqliteConnection(sqlite3* db, std::string path)
    : db_(db), path_(std::move(path)) {}

SqliteConnection::~SqliteConnection() {
  // Statements first: sqlite3 keeps a handle with unfinalized statements open.
  by_sql_.clear();
  slots_.clear();
  begin_.reset();
  commit_.reset();
  rollback_.reset();
  sqlite3_close_v2(db_);
}

void SqliteConnection::configure(const Options& options) {
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, options.busy_timeout_ms);
  const int rc = register_functions(db_);
  if (rc != SQLITE_OK) throw sqlite_error(db_, rc, path_, "registering zv_fold");
  // Setting the journal mode and counting the schema read the file: a file
  // that is not a database, or one locked past the busy timeout, fails here.
  exec("PRAGMA journal_mode = WAL");
  exec("PRAGMA foreign_keys = ON");
  exec("PRAGMA synchronous = NORMAL");
  exec("SELECT count(*) FROM sqlite_master");
  begin_ = SqliteStatement::prepare(db_, path_, "BEGIN IMMEDIATE");
  commit_ = SqliteStatement::prepare(db_, path_, "COMMIT");
  rollback_ = SqliteStatement::prepare(db_, path_, "ROLLBACK");
}

const Dialect& SqliteConnection::dialect() const { return sqlite_dialect(); }

StatementLease SqliteConnection::prepare(std::string_view sql) {
  auto found = by_sql_.find(sql);
  if (found != by_sql_.end()) {
    for (std::size_t index : found->second) {
      Slot& slot = *slots_[index];
      if (!slot.leased) {
        slot.leased = true;
        return StatementLease(this, slot.statement.get(), index);
      }
    }
  }
  // Not cached, or every copy is leased (a nested use of the same SQL).
  auto slot = std::make_unique<Slot>();
  slot->sql.assign(sql.data(), sql.size());
  slot->statement = SqliteStatement::prepare(db_, path_, slot->sql);
  slot->leased = true;
  const std::size_t index = slots_.size();
  Statement* statement = slot->statement.get();
  const std::string_view key = slot->sql;
  slots_.push_back(std::move(slot));
  if (found != by_sql_.end()) {
    found->second.push_back(index);
  } else {
    by_sql_.emplace(key, std::vector<std::size_t>{index});
  }
  return StatementLease(this, statement, index);
}

void SqliteConnection::give_back(std::size_t index) {
  if (index >= slots_.size() || !slots_[index]) return;
  Slot& slot = *slots_[index];
  slot.statement->reset();
  slot.leased = false;
  if (slot.retired) {
    slots_[index].reset();
    bool any = false;
    for (const auto& remaining : slots_) any = any || remaining != nullptr;
    if (!any) slots_.clear();
  }
}

void SqliteConnection::clear_statement_cache() {
  by_sql_.clear();
  bool any_leased = false;
  for (auto& slot : slots_) {
    if (!slot) continue;
    if (slot->leased) {
      slot->retired = true;
      any_leased = true;
    } else {
      slot.reset();
    }
  }
  if (!any_leased) slots_.clear();
}

void SqliteConnection::exec(std::string_view sql) {
  const std::string text(sql);
  const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) throw sqlite_error(db_, rc, path_, "running " + sql_for_message(sql));
}

void SqliteConnection::run_once(SqliteStatement& statement) {
  try {
    statement.step();
  } catch (...) {
    statement.reset();
    throw;
  }
  statement.reset();
}

void SqliteConnection::begin() {
  if (in_transaction()) {
    throw StoreError(ErrorKind::Misuse,
                     "a transaction is already open on the database file '" + path_ + "'");
  }
  run_once(*begin_);
}

void SqliteConnection::commit() {
  if (!in_transaction()) {
    throw StoreError(ErrorKind::Misuse,
                     "commit without an open transaction on the database file '" + path_ + "'");
  }
  try {
    run_once(*commit_);
  } catch (...) {
    rollback();
    throw;
  }
}

void SqliteConnection::rollback() {
  if (sqlite3_get_autocommit(db_)) return;
  try {
    run_once(*rollback_);
  } catch (const StoreError&) {
    // Nothing to report to: a transaction sqlite3 cannot roll back is
    // rolled back when the handle closes.
  }
}

bool SqliteConnection::in_transaction() const { return sqlite3_get_autocommit(db_) == 0; }

int64_t SqliteConnection::next_sequence_value(std::string_view sequence) {
  StatementLease statement;
  try {
    statement = prepare(kNextSequenceSql);
  } catch (const StoreError& error) {
    if (error.kind() != ErrorKind::Misuse) throw;
    throw StoreError(ErrorKind::Misuse, "unknown key sequence '" + std::string(sequence) +
                                            "': the database file '" + path_ +
                                            "' has no key sequences (" + error.what() + ")");
  }
  statement->bind_text(1, sequence);
  if (!statement->step()) {
    throw StoreError(ErrorKind::Misuse, "unknown key sequence '" + std::string(sequence) +
                                            "' in the database file '" + path_ + "'");
  }
  const int64_t value = statement->column_int(0);
  while (statement->step()) {
  }
  return value;
}

bool SqliteConnection::alive() {
  try {
    StatementLease statement = prepare(kAliveSql);
    return statement->step();
  } catch (const StoreError&) {
    return false;
  }
}

}  // namespace zurav::store::sqlite
