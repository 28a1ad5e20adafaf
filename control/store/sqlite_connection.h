// A connection of the SQLite store: one sqlite3 handle on a database file in
// WAL mode, its statement cache and its transaction state. A connection is
// used by one thread at a time (the handle is opened without its own mutex);
// every lease it hands out must end before it is destroyed.
#pragma once

#include <sqlite3.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>

#include "sqlite_statement.h"
#include "statement_cache.h"
#include "store.h"

namespace zurav::store::sqlite {

class SqliteConnection final : public Connection {
 public:
  // Opens (and with options.create_if_missing creates, readable by its owner
  // only) the database file and reads it, so that a file that is not a
  // database or that another seat holds locked is reported here. Nothing is
  // written to the file before prepare_for_writes() when
  // options.defer_writes is set. Throws StoreError.
  static std::unique_ptr<SqliteConnection> open(const std::string& path, const Options& options);
  ~SqliteConnection() override;
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  const Dialect& dialect() const override;
  std::string describe() const override { return path_; }

  StatementLease prepare(std::string_view sql) override;
  void exec(std::string_view sql) override;

  // BEGIN IMMEDIATE: the write lock is taken (waiting up to the busy timeout)
  // when the transaction starts, so two writers queue instead of one failing
  // when its read snapshot turns into a write.
  void begin() override;
  // A commit that fails rolls the transaction back before it throws.
  void commit() override;
  void rollback() override;
  bool in_transaction() const override;

  int64_t next_sequence_value(std::string_view sequence) override;
  // False also when the file at the path is no longer the one that was
  // opened (removed or replaced): what is written now would be lost.
  bool alive() override;
  void clear_statement_cache() override;
  // Switches the file to WAL.
  void prepare_for_writes() override;
  std::string identity() const override;

 protected:
  void give_back(std::size_t slot) override;

 private:
  SqliteConnection(sqlite3* db, std::string path, int busy_timeout_ms);
  void configure(const Options& options);
  void run_once(SqliteStatement& statement);
  bool same_file_at_path() const;
  static int wait_while_busy(void* self, int count);

  sqlite3* db_;
  std::string path_;
  std::string file_;  // the absolute file name sqlite3 opened
  int busy_timeout_ms_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  StatementCache<SqliteStatement> statements_;
  std::unique_ptr<SqliteStatement> begin_;
  std::unique_ptr<SqliteStatement> commit_;
  std::unique_ptr<SqliteStatement> rollback_;
};

// Opens a SQLite store (store::open for a location that names a file).
std::unique_ptr<Connection> open_sqlite(const std::string& path, const Options& options);

// True when the connection of `db` is blocked by a transaction this program
// holds on another connection to the same file (see
// transaction_held_elsewhere), for the message of a busy failure.
bool blocked_by_this_program(sqlite3* db);

}  // namespace zurav::store::sqlite
