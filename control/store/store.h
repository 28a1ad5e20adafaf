// The storage interface of the database control. Two implementations sit
// behind it: an embedded SQLite file and a PostgreSQL server. Everything above
// this interface (the control's classes) is written once for both.
//
// Conventions:
//  - SQL text uses '?' placeholders, numbered from 1 in order of appearance;
//    every value from outside reaches SQL only through bind_*.
//  - Statements are prepared once per connection and kept: prepare() hands out
//    a lease on a cached statement for that SQL text; the lease returns it to
//    the cache when it goes out of scope. A statement already leased (a nested
//    use of the same SQL) is served by a second cached copy.
//  - Failures are thrown as StoreError with a kind that the control turns
//    into its statuses, and a message that names what failed (never a
//    password: locations are redacted).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zurav::store {

enum class ErrorKind {
  Busy,            // locked by another seat / lock timeout / serialization failure
  Constraint,      // unique, foreign key, not-null, check
  ConnectionLost,  // server gone, connection unusable
  CannotOpen,      // missing folder, refused, unknown host, bad credentials
  NotADatabase,    // the file is not a database
  SchemaTooNew,    // stored schema version newer than this program knows
  Io,              // disk full, read/write error
  Timeout,         // statement took longer than the configured bound
  Misuse,          // a programming error (wrong bind index, bad SQL)
};

const char* to_string(ErrorKind kind);

class StoreError : public std::runtime_error {
 public:
  StoreError(ErrorKind kind, const std::string& message)
      : std::runtime_error(message), kind_(kind) {}
  ErrorKind kind() const { return kind_; }

 private:
  ErrorKind kind_;
};

// Column types of the schema description.
enum class ColumnType { Int32, Int64, Double, Text, Blob };

// Differences between the two SQL dialects that the control's SQL needs.
class Dialect {
 public:
  virtual ~Dialect() = default;
  virtual const char* name() const = 0;  // "sqlite" or "postgresql"
  // SQL type for a column of the schema description.
  virtual std::string column_type(ColumnType type) const = 0;

  // The hooks below have standard-SQL defaults; a store overrides the ones
  // its engine does differently.

  // The expression a case-insensitive index is built on.
  // Default: lower(column).
  virtual std::string ci_index_expression(std::string_view column) const;
  // A boolean SQL expression comparing `column` with the placeholder '?'
  // without regard to case: ci_index_expression of both, so that the index
  // serves it.
  std::string ci_equals(std::string_view column) const;
  // The statements that create a key sequence named `name` (an identifier
  // checked by the schema code), starting so that the first value is 1.
  // Default: CREATE SEQUENCE name.
  virtual std::vector<std::string> create_sequence_sql(std::string_view name) const;
  // A query with one '?' (a table name) that yields a row when that table
  // exists in the store's current schema.
  // Default: a look-up in information_schema.tables.
  virtual std::string table_exists_sql() const;
  // A statement run first in the migration's transaction that makes seats
  // migrating the same store at once take turns; empty when the engine's
  // own write lock (taken by begin) already does.
  virtual std::string migration_lock_sql() const { return {}; }
  // An ORDER BY term that orders a text column by code point on every store.
  // Default: the column itself (a binary comparison of UTF-8).
  virtual std::string text_order(std::string_view column) const { return std::string(column); }
  // A query without parameters that yields the names of the tables of the
  // store's current schema, sorted, the engine's own tables left out.
  virtual std::string table_names_sql() const = 0;

  // Pattern matching with regard to case. A pattern is made of literal runs
  // (append_pattern_literal) and wildcards (pattern_any); pattern_match
  // tests a column against such a pattern bound to its '?'.
  // Default: column LIKE ? ESCAPE '\', '%' for any run of characters, and
  // '%', '_' and '\' of a literal escaped with '\'.
  virtual std::string pattern_match(std::string_view column) const;
  virtual std::string_view pattern_any() const { return "%"; }
  virtual void append_pattern_literal(std::string& pattern, std::string_view text) const;

  // The query that answers the store's plan of `select` (the same
  // parameters), and the column of its rows that holds each step's text.
  // Default: EXPLAIN select, one text column.
  struct PlanQuery {
    std::string sql;
    int detail_column = 0;
  };
  virtual PlanQuery plan_query(std::string_view select) const;

  // A query with one '?' (a table name) that yields the name and the type
  // (as the store names it) of each column of that table, in column order.
  // Default: a look-up in information_schema.columns.
  virtual std::string table_columns_sql() const;

 protected:
  // column_type from the names of the types in ColumnType's order; a value
  // outside it is StoreError(Misuse).
  static std::string column_type_from(ColumnType type, const char* const (&names)[5]);
};

class Statement {
 public:
  virtual ~Statement() = default;
  // Clears bindings and any pending result, so the statement can run again.
  virtual void reset() = 0;
  // Parameters are numbered from 1.
  virtual void bind_null(int index) = 0;
  virtual void bind_int(int index, int64_t value) = 0;
  virtual void bind_double(int index, double value) = 0;
  virtual void bind_text(int index, std::string_view value) = 0;
  virtual void bind_blob(int index, const void* data, std::size_t size) = 0;
  // Runs the statement (first call) or advances: true when a row is
  // available, false when there are no more rows.
  virtual bool step() = 0;
  // Columns of the current row, numbered from 0.
  virtual int column_count() const = 0;
  virtual bool column_is_null(int column) const = 0;
  virtual int64_t column_int(int column) const = 0;
  virtual double column_double(int column) const = 0;
  virtual std::string column_text(int column) const = 0;
  // The same text without a copy: valid until the next step, reset or
  // column call on this statement.
  virtual std::string_view column_text_view(int column) const = 0;
  virtual std::vector<uint8_t> column_blob(int column) const = 0;
  // Rows changed by the last INSERT, UPDATE or DELETE run to completion.
  virtual int64_t rows_changed() const = 0;
};

class Connection;

// A statement borrowed from its connection's cache; reset and returned when
// the lease ends.
class StatementLease {
 public:
  StatementLease() = default;
  StatementLease(Connection* owner, Statement* statement, std::size_t slot)
      : owner_(owner), statement_(statement), slot_(slot) {}
  StatementLease(StatementLease&& other) noexcept { *this = std::move(other); }
  StatementLease& operator=(StatementLease&& other) noexcept;
  StatementLease(const StatementLease&) = delete;
  StatementLease& operator=(const StatementLease&) = delete;
  ~StatementLease();

  Statement* operator->() const { return statement_; }
  Statement& operator*() const { return *statement_; }
  explicit operator bool() const { return statement_ != nullptr; }

 private:
  void release();
  Connection* owner_ = nullptr;
  Statement* statement_ = nullptr;
  std::size_t slot_ = 0;
};

struct Options {
  int busy_timeout_ms = 5000;       // SQLite busy timeout; PostgreSQL lock_timeout
  int connect_timeout_s = 5;        // PostgreSQL connect_timeout
  int statement_timeout_ms = 30000; // PostgreSQL statement_timeout
  // SQLite: create the file (owner-only) when absent. Only the explicit
  // creation of a site asks for it; every other open of a missing file fails.
  bool create_if_missing = false;
  // Leave the settings that change the store itself (SQLite: the WAL journal
  // mode) to prepare_for_writes(), so that a caller can read a store it may
  // refuse and leave it exactly as it was.
  bool defer_writes = false;
  // A connection of the control's own (its default connection, an
  // IConnection): its transactions are noted, and another such connection of
  // the same thread that the lock of one of them blocks is told so at once
  // instead of waiting for a lock that cannot end while it waits.
  bool track_transactions = false;
};

class Connection {
 public:
  virtual ~Connection();
  virtual const Dialect& dialect() const = 0;
  // The location with any password removed, for messages.
  virtual std::string describe() const = 0;

  // A cached prepared statement for this SQL text (prepared on first use).
  virtual StatementLease prepare(std::string_view sql) = 0;
  // Runs SQL text without parameters (schema changes, pragmas).
  virtual void exec(std::string_view sql) = 0;

  virtual void begin() = 0;
  // A commit that fails leaves no transaction open: it was rolled back.
  virtual void commit() = 0;
  virtual void rollback() = 0;  // never throws; a rollback without a transaction is ignored
  virtual bool in_transaction() const = 0;

  // Next value of a named key sequence (created by the schema), atomically.
  virtual int64_t next_sequence_value(std::string_view sequence) = 0;

  // True when the connection can run a statement now (a cheap round trip).
  virtual bool alive() = 0;

  // Drops every cached statement (after a reconnect they must be prepared again).
  virtual void clear_statement_cache() = 0;

  // Opens a new session to the same store after the old one was lost, with
  // the same settings and an empty statement cache; an open transaction is
  // gone. False when the store cannot reconnect (an embedded file has
  // nothing to reconnect to) or the server is still out of reach.
  virtual bool reconnect() { return false; }

  // The names of the tables in the store (its current schema), sorted, by
  // the dialect's query.
  std::vector<std::string> table_names();
  // The columns of a table of the store (name, type as the store names it),
  // in column order; none when there is no such table.
  std::vector<std::pair<std::string, std::string>> table_columns(const std::string& table);

  // Applies what an open with options.defer_writes left out. Throws StoreError.
  virtual void prepare_for_writes() {}

  // What tells this store apart from others, to match connections of this
  // program to the same store (a file's device and inode, a server location).
  virtual std::string identity() const { return describe(); }

  // See Options::track_transactions (store::open applies it).
  void track_transactions() { tracked_ = true; }
  bool tracked() const { return tracked_; }

 protected:
  friend class StatementLease;
  virtual void give_back(std::size_t slot) = 0;
  // A store calls this when a transaction of this connection begins, so that
  // transaction_held_elsewhere() can find it.
  void note_transaction_begun();

 private:
  bool tracked_ = false;
};

// True when `connection` is tracked and another tracked connection, used by
// the calling thread, to the same store holds an open transaction: a lock it
// holds cannot be released while this thread waits for it.
bool transaction_held_elsewhere(const Connection& connection);

// The control's case folding of UTF-8 text into `out`; false when the text
// cannot be folded. The store has no folding of its own: the control hands
// its one folding over once, before it opens a connection, and a store whose
// SQL folds inside a statement (SQLite's zv_fold, which the indexes of schema
// version 1 are built on) calls it. PostgreSQL folds with lower() and needs
// none.
using TextFold = bool (*)(std::string_view utf8, std::string& out);
void set_text_fold(TextFold fold);
// The folding handed over, or null when none was.
TextFold text_fold();

// Opens a store at a location as settings/location.h reads it: a PostgreSQL
// URI or key/value connection string, else a SQLite file path (optionally
// `sqlite:` followed by the path).
std::unique_ptr<Connection> open(const std::string& location, const Options& options);

}  // namespace zurav::store
