#include "pg_connection.h"

#include <algorithm>
#include <cstring>

#include "pg_dialect.h"
#include "settings/location.h"

namespace zurav::store {

std::unique_ptr<Connection> open_postgresql(const std::string& location, const Options& options) {
  return std::make_unique<pg::PgConnection>(location, options);
}

namespace pg {

PgConnection::PgConnection(const std::string& location, const Options& options)
    : location_(location), options_(options) {
  server_.secrets = uri_secrets(location_);
  server_.location = scrub(settings::redact_location(location_), server_.secrets);
  connect();
}

PgConnection::~PgConnection() {
  statements_.free_all();
  if (conn_) PQfinish(conn_);
}

void PgConnection::connect() {
  // Our defaults come first and the URI last, so that parameters the URI
  // carries (connect_timeout=..., keepalives=...) win. Keepalives and the
  // TCP user timeout make a server that vanished without closing the
  // connection show up as an error instead of a wait without end.
  int connect_timeout = std::max(0, options_.connect_timeout_s);
  int idle = std::max(1, connect_timeout);
  std::string timeout_text = std::to_string(connect_timeout);
  std::string idle_text = std::to_string(idle);
  std::string user_timeout_text = std::to_string((idle + 3) * 1000);
  const char* keywords[] = {"connect_timeout",  "keepalives",       "keepalives_idle",
                            "keepalives_interval", "keepalives_count", "tcp_user_timeout",
                            "fallback_application_name", "dbname", nullptr};
  const char* values[] = {timeout_text.c_str(), "1", idle_text.c_str(), "1", "3",
                          user_timeout_text.c_str(), "zurav", location_.c_str(), nullptr};
  PGconn* conn = PQconnectdbParams(keywords, values, 1);
  if (!conn || PQstatus(conn) != CONNECTION_OK) {
    StoreError error = connect_error(conn, server_);
    if (conn) PQfinish(conn);
    throw error;
  }
  // Server notices (NOTICE, WARNING) would go to the host's stderr; the
  // store reports through its errors only.
  PQsetNoticeReceiver(conn, [](void*, const PGresult*) {}, nullptr);
  conn_ = conn;
  try {
    apply_settings();
  } catch (const StoreError& error) {
    PQfinish(conn_);
    conn_ = nullptr;
    throw StoreError(ErrorKind::CannotOpen, error.what());
  }
}

void PgConnection::apply_settings() {
  // A busy timeout of 0 means "do not wait" (as for SQLite); the server's
  // lock_timeout = 0 would mean "wait for ever", so the shortest wait stands
  // in for it. statement_timeout = 0 is "no bound", as the option means.
  int lock_timeout = std::max(1, options_.busy_timeout_ms);
  int statement_timeout = std::max(0, options_.statement_timeout_ms);
  std::string sql = "SET lock_timeout = " + std::to_string(lock_timeout) +
                    "; SET statement_timeout = " + std::to_string(statement_timeout) +
                    "; SET client_encoding = 'UTF8'"
                    "; SET standard_conforming_strings = on"
                    "; SET bytea_output = 'hex'";
  check(PQexec(conn_, sql.c_str()), "applying the session settings");
}

const Dialect& PgConnection::dialect() const { return postgresql_dialect(); }

std::string PgConnection::describe() const { return server_.location; }

int PgConnection::backend_pid() const { return conn_ ? PQbackendPID(conn_) : 0; }

std::string PgConnection::next_statement_name() {
  return "zurav_s" + std::to_string(++statement_counter_);
}

void PgConnection::fail(ErrorKind kind, const std::string& message) const {
  throw store_error(kind, server_, message);
}

void PgConnection::sync_transaction_state() {
  bool open = false;
  if (conn_ && PQstatus(conn_) == CONNECTION_OK) {
    PGTransactionStatusType status = PQtransactionStatus(conn_);
    open = status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
  }
  in_transaction_ = open;
  if (!open) aborted_ = false;
}

ResultPtr PgConnection::check(PGresult* raw, std::string_view context) {
  ResultPtr result(raw);
  ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY) {
    sync_transaction_state();
    return result;
  }
  if (status == PGRES_COPY_IN || status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH) {
    // The session is inside a COPY exchange: end it so that the
    // connection stays usable, then refuse.
    if (status != PGRES_COPY_OUT) PQputCopyEnd(conn_, "COPY is not supported by the store");
    char* buffer = nullptr;
    while (PQgetCopyData(conn_, &buffer, 0) > 0) PQfreemem(buffer);
    while (PGresult* more = PQgetResult(conn_)) PQclear(more);
    sync_transaction_state();
    fail(ErrorKind::Misuse, "COPY is not supported by the store (" + std::string(context) + ")");
  }

  const char* code = raw ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
  bool ignored_in_aborted = code && std::strcmp(code, "25P02") == 0 && aborted_;
  StoreError error = command_error(conn_, raw, server_, context, options_.statement_timeout_ms);
  if (error.kind() == ErrorKind::Busy && transaction_held_elsewhere(*this)) {
    error = store_error(ErrorKind::Busy, server_,
                        "the row was busy: this program holds a transaction on another "
                        "connection that is changing it (" + std::string(context) + ")");
  }
  result.reset();
  sync_transaction_state();
  if (ignored_in_aborted) {
    // Report the failure that aborted the transaction, whose kind tells the
    // caller what went wrong, rather than "commands ignored".
    throw StoreError(aborted_kind_,
                     "the transaction can only be rolled back: an earlier statement in it "
                     "failed: " + aborted_message_);
  }
  if (in_transaction_ && PQtransactionStatus(conn_) == PQTRANS_INERROR && !aborted_) {
    aborted_ = true;
    aborted_kind_ = error.kind();
    aborted_message_ = error.what();
  }
  throw error;
}

StatementLease PgConnection::prepare(std::string_view sql) {
  if (StatementLease cached = statements_.lease(this, sql)) return cached;
  // None free (first use, or every copy is leased): prepare another.
  return statements_.add(this, sql, std::make_unique<PgStatement>(*this, std::string(sql)));
}

void PgConnection::give_back(std::size_t slot) { statements_.give_back(slot); }

void PgConnection::clear_statement_cache() {
  statements_.clear();
  ++generation_;
  // Free the server's copies too. Inside a transaction a failure here would
  // abort it, so there they stay until the session ends (the names are
  // never reused).
  if (conn_ && PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) == PQTRANS_IDLE)
    PQclear(PQexec(conn_, "DEALLOCATE ALL"));
}

void PgConnection::exec(std::string_view sql) {
  if (sql.find('\0') != std::string_view::npos)
    fail(ErrorKind::Misuse, "the SQL text contains a NUL character: " + sql_excerpt(sql));
  std::string text(sql);
  check(PQexec(conn_, text.c_str()), "running " + sql_excerpt(sql));
}

void PgConnection::begin() {
  if (in_transaction()) fail(ErrorKind::Misuse, "a transaction is already open");
  check(PQexec(conn_, "BEGIN"), "starting a transaction");
  aborted_ = false;
  note_transaction_begun();
}

void PgConnection::commit() {
  if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
    fail(ErrorKind::ConnectionLost,
         "the connection to the server was lost, so the transaction was not committed");
  }
  if (!in_transaction()) fail(ErrorKind::Misuse, "commit without an open transaction");
  bool was_aborted = aborted_;
  ErrorKind kind = aborted_kind_;
  std::string why = aborted_message_;
  ResultPtr result = check(PQexec(conn_, "COMMIT"), "committing");
  // The server answers COMMIT of a failed transaction by rolling it back.
  if (was_aborted || std::strcmp(PQcmdStatus(result.get()), "ROLLBACK") == 0) {
    if (!was_aborted) kind = ErrorKind::Misuse;
    fail(kind, "the transaction was rolled back, not committed: an earlier statement in it "
               "failed" + (why.empty() ? std::string() : ": " + why));
  }
}

void PgConnection::rollback() {
  try {
    if (conn_ && PQstatus(conn_) == CONNECTION_OK &&
        PQtransactionStatus(conn_) != PQTRANS_IDLE) {
      PQclear(PQexec(conn_, "ROLLBACK"));
    }
    sync_transaction_state();
  } catch (...) {
    in_transaction_ = false;
  }
  aborted_ = false;
}

bool PgConnection::in_transaction() const {
  if (!in_transaction_ || !conn_ || PQstatus(conn_) != CONNECTION_OK) return false;
  return PQtransactionStatus(conn_) != PQTRANS_IDLE;
}

int64_t PgConnection::next_sequence_value(std::string_view sequence) {
  StatementLease statement = prepare("SELECT nextval(?::regclass)");
  statement->bind_text(1, sequence);
  if (!statement->step()) fail(ErrorKind::Misuse, "the sequence gave no value");
  return statement->column_int(0);
}

bool PgConnection::alive() {
  try {
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) return false;
    ResultPtr result(PQexec(conn_, "SELECT 1"));
    bool ok = result && PQresultStatus(result.get()) == PGRES_TUPLES_OK;
    sync_transaction_state();
    return ok;
  } catch (...) {
    return false;
  }
}

bool PgConnection::reconnect() {
  try {
    statements_.clear();
    ++generation_;
    in_transaction_ = false;
    aborted_ = false;
    if (!conn_) {
      connect();
      return true;
    }
    PQreset(conn_);
    if (PQstatus(conn_) != CONNECTION_OK) return false;
    try {
      apply_settings();
    } catch (const StoreError&) {
      // A session without its timeouts must not be used: drop it, and let
      // the next reconnect start from scratch.
      PQfinish(conn_);
      conn_ = nullptr;
      return false;
    }
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace pg
}  // namespace zurav::store
