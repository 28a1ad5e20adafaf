// The parts of the storage interface that do not depend on a store: error
// kind names, statement leases, the standard-SQL dialect defaults, and
// choosing the store a location names.
#include "store.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>

#include "sqlite_connection.h"
#include "settings/location.h"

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
  // Reached by a value outside the enumerators, such as one made by a cast.
  return "unknown";
}

// --- Text fold ------------------------------------------------------------------

namespace {
// Set once while the control loads; read when a statement folds.
std::atomic<TextFold> handed_fold{nullptr};
}  // namespace

// The release store pairs with the acquire load in text_fold(): a thread that sees the pointer
// also sees what was written before it was handed over.
void set_text_fold(TextFold fold) { handed_fold.store(fold, std::memory_order_release); }

TextFold text_fold() { return handed_fold.load(std::memory_order_acquire); }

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
  // The lease gives the statement back on return and also when bind_text() or step() throws, so
  // the cached copy does not stay leased.
  StatementLease statement = prepare(dialect().table_columns_sql());
  statement->bind_text(1, table);
  while (statement->step()) columns.emplace_back(statement->column_text(0), statement->column_text(1));
  return columns;
}

// --- StatementLease ---------------------------------------------------------

StatementLease& StatementLease::operator=(StatementLease&& other) noexcept {
  // A self-move must be skipped, since release() would give back the very statement to be kept.
  // The move constructor comes through here as well, with its members still null, so release()
  // then gives nothing back.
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
  // The members are cleared before give_back() runs, so a second release() finds nulls and cannot
  // return the same slot twice.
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

// Both sides go through the virtual ci_index_expression(), so a store's override applies to the
// column and the parameter alike. With the default, "name" becomes "lower(name) = lower(?)".
std::string Dialect::ci_equals(std::string_view column) const {
  std::string sql = ci_index_expression(column);
  sql += " = ";
  sql += ci_index_expression("?");
  return sql;
}

std::string Dialect::column_type_from(ColumnType type, const char* const (&names)[5]) {
  // The names are indexed by enumerator value, Int32 at 0 up to Blob at 4. A negative value turns
  // into a huge size_t and fails the same bound check.
  const auto index = static_cast<std::size_t>(type);
  if (index < std::size(names)) return names[index];
  throw StoreError(ErrorKind::Misuse, "unknown column type " +
                                          std::to_string(static_cast<int>(type)) +
                                          " in the schema description");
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

std::string Dialect::pattern_match(std::string_view column) const {
  std::string sql(column);
  sql += " LIKE ? ESCAPE '\\'";
  return sql;
}

void Dialect::append_pattern_literal(std::string& pattern, std::string_view text) const {
  for (char ch : text) {
    // The escape character is escaped too, or a backslash in the text would change the meaning of
    // the character after it. For example, "50%_a" is appended as "50\%\_a". Going byte by byte is
    // sound for UTF-8, where these ASCII values never occur inside a longer sequence.
    if (ch == '%' || ch == '_' || ch == '\\') pattern += '\\';
    pattern += ch;
  }
}

Dialect::PlanQuery Dialect::plan_query(std::string_view select) const {
  std::string sql = "EXPLAIN ";
  sql += select;
  return {std::move(sql), 0};
}

// --- Transactions this program holds ----------------------------------------------

namespace {

// The last noted transaction of a connection. The entry stays when that transaction ends, so it
// means that the connection may hold one, and in_transaction() has to confirm it.
struct Holder {
  const Connection* connection;
  std::string identity;
  std::thread::id thread;
};

// Guards the list that holders() returns, which connections on different threads share.
std::mutex holders_lock;
std::vector<Holder>& holders() {
  static auto* list = new std::vector<Holder>;  // used from destructors of statics
  return *list;
}

}  // namespace

Connection::~Connection() {
  // The entry must go with the connection, or transaction_held_elsewhere() would call through a
  // dangling pointer.
  std::lock_guard<std::mutex> guard(holders_lock);
  auto& list = holders();
  list.erase(std::remove_if(list.begin(), list.end(),
                            [this](const Holder& h) { return h.connection == this; }),
             list.end());
}

void Connection::note_transaction_begun() {
  if (!tracked_) return;
  const std::thread::id thread = std::this_thread::get_id();
  // identity() is virtual, so it is called before the lock is taken and an override's work never
  // runs under it.
  std::string id = identity();
  std::lock_guard<std::mutex> guard(holders_lock);
  for (Holder& h : holders()) {
    if (h.connection == this) {
      // One entry per connection: a later begin overwrites the identity and the thread, as the
      // connection may by now be used from another thread.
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
  // Candidates are collected under the lock and questioned after it is released, which keeps the
  // virtual in_transaction() calls outside it.
  std::vector<const Connection*> candidates;
  {
    const std::string id = connection.identity();
    std::lock_guard<std::mutex> guard(holders_lock);
    for (const Holder& h : holders()) {
      // A holder on another thread can still finish and release its lock while this thread waits;
      // one on this thread cannot, and that is the case looked for.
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
  // The choice of store and the open itself both use the normalized text, so they cannot read the
  // location differently.
  const std::string normalized = settings::normalize_location(location);
  std::unique_ptr<Connection> connection =
      settings::is_postgresql_location(normalized) ? open_postgresql(normalized, options)
                                                   : sqlite::open_sqlite(normalized, options);
  // Tracking starts once the store is open; until then note_transaction_begun() returns without an
  // entry.
  if (options.track_transactions) connection->track_transactions();
  return connection;
}

}  // namespace zurav::store
