// A connection of the PostgreSQL store: one server session, opened from a
// postgresql:// URI or a key/value connection string, with its own cache of
// prepared statements.
//
// Options: connect_timeout_s becomes libpq's connect_timeout (and bounds the
// TCP keepalive that notices a vanished server); busy_timeout_ms the
// session's lock_timeout (0: fail at once rather than wait); and
// statement_timeout_ms its statement_timeout (0: no bound). Parameters the
// URI carries itself take precedence over these defaults.
//
// A statement that fails inside a transaction aborts it on the server; until
// the rollback, later statements and the commit throw the kind of that first
// failure.
#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "pg_errors.h"
#include "pg_statement.h"
#include "statement_cache.h"
#include "store.h"

namespace zurav::store {

// Opens a PostgreSQL store; throws StoreError(CannotOpen) when the server
// cannot be reached or refuses the login.
std::unique_ptr<Connection> open_postgresql(const std::string& location, const Options& options);

namespace pg {

class PgConnection final : public Connection {
 public:
  // Connects and applies the session settings; throws StoreError.
  PgConnection(const std::string& location, const Options& options);
  ~PgConnection() override;
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  const Dialect& dialect() const override;
  std::string describe() const override;
  StatementLease prepare(std::string_view sql) override;
  void exec(std::string_view sql) override;
  void begin() override;
  void commit() override;
  void rollback() override;
  bool in_transaction() const override;
  int64_t next_sequence_value(std::string_view sequence) override;
  bool alive() override;
  void clear_statement_cache() override;
  // Resets the session (a new server backend), drops the statement cache and
  // applies the session settings again. False when the server is still out
  // of reach; never throws.
  bool reconnect() override;

  // The server process serving this session (0 when not connected).
  int backend_pid() const;

  // For the statements of this connection.
  PGconn* handle() const { return conn_; }
  const ServerName& server() const { return server_; }
  // Changes whenever prepared statements on the server may be gone
  // (reconnect, cache cleared); a statement prepared in an older generation
  // prepares itself again.
  uint64_t generation() const { return generation_; }
  std::string next_statement_name();
  // Takes ownership of a result: returns it when the command succeeded,
  // throws the matching StoreError when it failed.
  ResultPtr check(PGresult* result, std::string_view context);

 protected:
  void give_back(std::size_t slot) override;

 private:
  void connect();
  void apply_settings();
  void sync_transaction_state();
  [[noreturn]] void fail(ErrorKind kind, const std::string& message) const;

  std::string location_;
  Options options_;
  ServerName server_;
  PGconn* conn_ = nullptr;
  uint64_t generation_ = 1;
  uint64_t statement_counter_ = 0;
  bool in_transaction_ = false;

  // Why the open transaction can only be rolled back: the server ignores
  // every command after a failed one until the transaction ends.
  bool aborted_ = false;
  ErrorKind aborted_kind_ = ErrorKind::Misuse;
  std::string aborted_message_;

  StatementCache<PgStatement> statements_;
};

}  // namespace pg
}  // namespace zurav::store
