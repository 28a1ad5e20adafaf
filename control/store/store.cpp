// The parts of the storage interface that do not depend on a store: error
// kind names, statement leases, the standard-SQL dialect defaults, and
// choosing the store a location names.
#include "store/store.h"

#include <utility>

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

std::string Dialect::table_exists_sql() const {
  return "SELECT 1 FROM information_schema.tables "
         "WHERE table_schema = current_schema() AND table_name = ?";
}

// --- Locations ------------------------------------------------------------------

namespace {

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

constexpr std::string_view kSqlitePrefix = "sqlite:";
constexpr std::string_view kMask = "***";

// Replaces the password of "scheme://user:password@host..." with the mask.
// The user information ends at the last '@' before the query: a password
// with an unescaped '@' or '/' is still masked whole (at worst more than
// the password is masked, never less).
void mask_userinfo_password(std::string& text) {
  const std::size_t scheme_end = text.find("://");
  if (scheme_end == std::string::npos) return;
  const std::size_t start = scheme_end + 3;
  std::size_t query = text.find('?', start);
  if (query == std::string::npos) query = text.size();
  const std::size_t at = text.rfind('@', query);
  if (at == std::string::npos || at < start) return;
  const std::size_t colon = text.find(':', start);
  if (colon == std::string::npos || colon > at) return;
  text.replace(colon + 1, at - colon - 1, kMask);
}

// Replaces the value of every "password=" parameter (after '?', '&', a
// space, or at the start) up to the next '&', '#' or space.
void mask_password_parameters(std::string& text) {
  constexpr std::string_view key = "password=";
  std::size_t from = 0;
  while ((from = text.find(key, from)) != std::string::npos) {
    const bool at_boundary = from == 0 || text[from - 1] == '?' || text[from - 1] == '&' ||
                             text[from - 1] == ' ';
    const std::size_t value = from + key.size();
    if (!at_boundary) {
      from = value;
      continue;
    }
    std::size_t end = text.find_first_of("&# ", value);
    if (end == std::string::npos) end = text.size();
    text.replace(value, end - value, kMask);
    from = value + kMask.size();
  }
}

}  // namespace

bool is_postgresql_location(std::string_view location) {
  return starts_with(location, "postgresql://") || starts_with(location, "postgres://");
}

std::string redact(std::string_view location) {
  std::string text(location);
  mask_userinfo_password(text);
  mask_password_parameters(text);
  return text;
}

std::unique_ptr<Connection> open(const std::string& location, const Options& options) {
  if (is_postgresql_location(location)) return open_postgresql(location, options);
  std::string_view path = location;
  if (starts_with(path, kSqlitePrefix)) path.remove_prefix(kSqlitePrefix.size());
  return sqlite::open_sqlite(std::string(path), options);
}

}  // namespace zurav::store
