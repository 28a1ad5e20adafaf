#include "sqlite_connection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "sqlite_dialect.h"
#include "sqlite_errors.h"
#include "util/strings.h"

namespace zurav::store::sqlite {

namespace {

constexpr std::string_view kNextSequenceSql =
    "UPDATE zv_sequence SET value = value + 1 WHERE name = ? RETURNING value";
constexpr std::string_view kAliveSql = "SELECT 1";


// The open connections by handle, so that a failure reported for a handle
// can tell whether this program itself holds the lock.
std::mutex open_lock;
std::unordered_map<sqlite3*, SqliteConnection*>& open_connections() {
  static auto* map = new std::unordered_map<sqlite3*, SqliteConnection*>;
  return *map;
}

// Creates a missing database file readable and writable by its owner only;
// sqlite3 gives its WAL and shared-memory files the same mode.
void create_private_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return;  // exists already, or cannot be made: sqlite3_open_v2 says why
  ::fchmod(fd, 0600);
  ::close(fd);
}

}  // namespace

bool blocked_by_this_program(sqlite3* db) {
  SqliteConnection* connection = nullptr;
  {
    std::lock_guard<std::mutex> guard(open_lock);
    auto found = open_connections().find(db);
    if (found != open_connections().end()) connection = found->second;
  }
  return connection != nullptr && transaction_held_elsewhere(*connection);
}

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
  const std::string file = util::starts_with(path, "file:") ? "./" + path : path;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (options.create_if_missing) {
    flags |= SQLITE_OPEN_CREATE;
    create_private_file(file);
  }
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    StoreError error = open_error(db, rc, path, options.create_if_missing);
    sqlite3_close(db);
    throw error;
  }
  std::unique_ptr<SqliteConnection> connection(
      new SqliteConnection(db, path, options.busy_timeout_ms));
  connection->configure(options);
  return connection;
}

SqliteConnection::SqliteConnection(sqlite3* db, std::string path, int busy_timeout_ms)
    : db_(db), path_(std::move(path)), busy_timeout_ms_(busy_timeout_ms) {
  const char* name = sqlite3_db_filename(db_, "main");
  file_ = name != nullptr && *name != '\0' ? name : path_;
  std::lock_guard<std::mutex> guard(open_lock);
  open_connections()[db_] = this;
}

SqliteConnection::~SqliteConnection() {
  {
    std::lock_guard<std::mutex> guard(open_lock);
    open_connections().erase(db_);
  }
  // Statements first: sqlite3 keeps a handle with unfinalized statements open.
  statements_.free_all();
  begin_.reset();
  commit_.reset();
  rollback_.reset();
  sqlite3_close_v2(db_);
}

void SqliteConnection::configure(const Options& options) {
  sqlite3_extended_result_codes(db_, 1);
  if (options.track_transactions) {
    sqlite3_busy_handler(db_, &SqliteConnection::wait_while_busy, this);
  } else {
    sqlite3_busy_timeout(db_, options.busy_timeout_ms);
  }
  const int rc = register_functions(db_);
  if (rc != SQLITE_OK) throw sqlite_error(db_, rc, path_, "registering zv_fold");
  // Counting the schema reads the file without changing it: a file that is
  // not a database, or one locked past the busy timeout, fails here.
  exec("SELECT count(*) FROM sqlite_master");
  exec("PRAGMA foreign_keys = ON");
  exec("PRAGMA synchronous = NORMAL");
  struct stat info {};
  if (::stat(file_.c_str(), &info) == 0) {
    device_ = info.st_dev;
    inode_ = info.st_ino;
  }
  if (!options.defer_writes) prepare_for_writes();
  begin_ = SqliteStatement::prepare(db_, path_, "BEGIN IMMEDIATE");
  commit_ = SqliteStatement::prepare(db_, path_, "COMMIT");
  rollback_ = SqliteStatement::prepare(db_, path_, "ROLLBACK");
}

void SqliteConnection::prepare_for_writes() { exec("PRAGMA journal_mode = WAL"); }

std::string SqliteConnection::identity() const {
  if (inode_ == 0) return "sqlite:" + file_;
  return "sqlite:" + std::to_string(device_) + ":" + std::to_string(inode_);
}

// Waits as sqlite3_busy_timeout does (short sleeps first, up to the busy
// timeout in all), except for a lock this program holds on another
// connection of the same thread: it cannot end while this thread waits.
int SqliteConnection::wait_while_busy(void* self, int count) {
  auto* connection = static_cast<SqliteConnection*>(self);
  if (transaction_held_elsewhere(*connection)) return 0;
  static constexpr int kDelays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
  static constexpr int kSteps = sizeof kDelays / sizeof kDelays[0];
  int waited = 0;
  for (int i = 0; i < std::min(count, kSteps); ++i) waited += kDelays[i];
  if (count > kSteps) waited += (count - kSteps) * kDelays[kSteps - 1];
  int delay = count < kSteps ? kDelays[count] : kDelays[kSteps - 1];
  delay = std::min(delay, connection->busy_timeout_ms_ - waited);
  if (delay <= 0) return 0;
  sqlite3_sleep(delay);
  return 1;
}

bool SqliteConnection::same_file_at_path() const {
  if (inode_ == 0) return true;  // nothing known to compare with
  struct stat info {};
  if (::stat(file_.c_str(), &info) != 0) return false;
  return info.st_dev == device_ && info.st_ino == inode_;
}

const Dialect& SqliteConnection::dialect() const { return sqlite_dialect(); }

StatementLease SqliteConnection::prepare(std::string_view sql) {
  if (StatementLease cached = statements_.lease(this, sql)) return cached;
  // Not cached, or every copy is leased (a nested use of the same SQL).
  return statements_.add(this, sql, SqliteStatement::prepare(db_, path_, sql));
}

void SqliteConnection::give_back(std::size_t index) { statements_.give_back(index); }

void SqliteConnection::clear_statement_cache() { statements_.clear(); }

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
  note_transaction_begun();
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
  if (!same_file_at_path()) return false;
  try {
    StatementLease statement = prepare(kAliveSql);
    return statement->step();
  } catch (const StoreError&) {
    return false;
  }
}

}  // namespace zurav::store::sqlite
