// The parts of the storage interface that do not depend on a store: error
// kind names, statement leases, the standard-SQL dialect defaults, and
// choosing the store a location names.
#include "store/store.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <utility>

#include "settings/location.h"
#include "store/sqlite_connection.h"

namespace zurav::store {

// Written with the PostgreSQL store (pg_connection.cpp).
std::unique_ptr<Connection> open_postgresql(const std::string& location, const Options& options);

const char* to_string(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::Busy: return "busy";
    case ErrorKind::Constraint: return "constraint";
    case ErrorKind::ConnectionLost: return "connection lost";
    case ErrorKind::CannotOpen: return "cannot open";
    case ErrorKind::NotADatabase: return "not a database";
    case ErrorKind::SchemaTooNew: return "schema too new";
    case ErrorKind::Io: return "input/output";
    case ErrorKind::Timeout: return "timeout";
    case ErrorKind::Misuse: return "misuse";
  }
  return "unknown";
}

// --- Connection -----------------------------------------------------------------

std::vector<std::string> Connection::table_names() {
  std::vector<std::string> names;
  StatementLease statement = prepare(dialect().table_names_sql());
  while (statement->step()) names.push_back(statement->column_text(0));
  return names;
}

std::vector<std::pair<std::string, std::string>> Connection::table_columns(
    const std::string& table) {
  std::vector<std::pair<std::string, std::string>> columns;
  StatementLease statement = prepare(dialect().table_columns_sql());
  statement->bind_text(1, table);
  while (statement->step()) columns.emplace_back(statement->column_text(0), statement->column_text(1));
  return columns;
}

// --- StatementLease ---------------------------------------------------------

StatementLease& StatementLease::operator=(StatementLease&& other) noexcept {
  if (this != &other) {
    release();
    owner_ = std::exchange(other.owner_, nullptr);
    statement_ = std::exchange(other.statement_, nullptr);
    slot_ = std::exchange(other.slot_, 0);
  }
  return *this;
}

StatementLease::~StatementLease() { release(); }

void StatementLease::release() {
  Connection* owner = std::exchange(owner_, nullptr);
  Statement* statement = std::exchange(statement_, nullptr);
  if (owner != nullptr && statement != nullptr) {
    // Called from destructors: a statement that cannot be reset has nothing
    // left to report to, and the connection drops it when it closes.
    try {
      owner->give_back(slot_);
    } catch (...) {
    }
  }
  slot_ = 0;
}

// --- Dialect defaults (standard SQL) ------------------------------------------

std::string Dialect::ci_index_expression(std::string_view column) const {
  std::string sql = "lower(";
  sql += column;
  sql += ")";
  return sql;
}

std::vector<std::string> Dialect::create_sequence_sql(std::string_view name) const {
  std::string sql = "CREATE SEQUENCE ";
  sql += name;
  return {sql};
}

std::string Dialect::table_columns_sql() const {
  return "SELECT column_name, data_type FROM information_schema.columns "
         "WHERE table_schema = current_schema() AND table_name = ? ORDER BY ordinal_position";
}

std::string Dialect::table_exists_sql() const {
  return "SELECT 1 FROM information_schema.tables "
         "WHERE table_schema = current_schema() AND table_name = ?";
}

// --- Transactions this program holds ----------------------------------------------

namespace {

struct Holder {
  const Connection* connection;
  std::string identity;
  std::thread::id thread;
};

std::mutex holders_lock;
std::vector<Holder>& holders() {
  static auto* list = new std::vector<Holder>;  // used from destructors of statics
  return *list;
}

}  // namespace

Connection::~Connection() {
  std::lock_guard<std::mutex> guard(holders_lock);
  auto& list = holders();
  list.erase(std::remove_if(list.begin(), list.end(),
                            [this](const Holder& h) { return h.connection == this; }),
             list.end());
}

void Connection::note_transaction_begun() {
  if (!tracked_) return;
  const std::thread::id thread = std::this_thread::get_id();
  std::string id = identity();
  std::lock_guard<std::mutex> guard(holders_lock);
  for (Holder& h : holders()) {
    if (h.connection == this) {
      h.identity = std::move(id);
      h.thread = thread;
      return;
    }
  }
  holders().push_back({this, std::move(id), thread});
}

bool transaction_held_elsewhere(const Connection& connection) {
  if (!connection.tracked()) return false;
  const std::thread::id thread = std::this_thread::get_id();
  std::vector<const Connection*> candidates;
  {
    const std::string id = connection.identity();
    std::lock_guard<std::mutex> guard(holders_lock);
    for (const Holder& h : holders()) {
      if (h.connection != &connection && h.thread == thread && h.identity == id) {
        candidates.push_back(h.connection);
      }
    }
  }
  // Used by this thread only, so asking them is safe; a noted transaction
  // may have ended since.
  for (const Connection* other : candidates) {
    if (other->in_transaction()) return true;
  }
  return false;
}

// --- Opening ---------------------------------------------------------------------

std::unique_ptr<Connection> open(const std::string& location, const Options& options) {
  const std::string normalized = settings::normalize_location(location);
  std::unique_ptr<Connection> connection =
      settings::is_postgresql_location(normalized) ? open_postgresql(normalized, options)
                                                   : sqlite::open_sqlite(normalized, options);
  if (options.track_transactions) connection->track_transactions();
  return connection;
}

}  // namespace zurav::store
