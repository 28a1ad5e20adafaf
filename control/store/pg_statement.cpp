/*
 * Runs SQL written with '?' on PostgreSQL through libpq: it numbers the placeholders, prepares the
 * text, sends bound values and converts the returned cells. Binding fills three parallel arrays
 * that execute() turns into libpq's parameter arrays. The first step() executes and keeps the
 * result, later ones move row_ through it, and the column readers go through cell(), which checks
 * row and column. A kept result blocks binding, so the order is bind, step, read, then reset()
 * before the next run. When the connection's generation has changed, execute() prepares again.
 */
#include "pg_statement.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "pg_connection.h"

namespace zurav::store::pg {
namespace {

// Type OIDs of the server's catalogue that the result reader needs.
constexpr Oid kBoolOid = 16;
constexpr Oid kByteaOid = 17;

// Bytes from 0x80 up count as letters, as in PostgreSQL's own lexer. The parameter is unsigned
// because a signed char would never reach 0x80.
bool identifier_char(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '_' || c == '$' || c >= 0x80;
}

bool tag_start(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

// The end of a quoted run that starts at `begin` (on the quote): a doubled
// quote stands for itself; with `backslash`, a backslash escapes the next
// character. An unterminated run ends with the text.
std::size_t quoted_end(std::string_view sql, std::size_t begin, char quote, bool backslash) {
  std::size_t i = begin + 1;
  while (i < sql.size()) {
    char c = sql[i];
    if (backslash && c == '\\') {
      i += 2;
      continue;
    }
    if (c == quote) {
      if (i + 1 < sql.size() && sql[i + 1] == quote) {
        i += 2;
        continue;
      }
      return i + 1;
    }
    ++i;
  }
  return sql.size();
}

std::size_t block_comment_end(std::string_view sql, std::size_t begin) {
  std::size_t i = begin + 2;
  int depth = 1;
  while (i < sql.size() && depth > 0) {
    if (sql.compare(i, 2, "/*") == 0) {
      ++depth;
      i += 2;
    } else if (sql.compare(i, 2, "*/") == 0) {
      --depth;
      i += 2;
    } else {
      ++i;
    }
  }
  return i < sql.size() ? i : sql.size();
}

// When a dollar-quoted string starts at `begin`, its end; else npos.
std::size_t dollar_quote_end(std::string_view sql, std::size_t begin) {
  std::size_t i = begin + 1;
  if (i < sql.size() && tag_start(static_cast<unsigned char>(sql[i]))) {
    while (i < sql.size() && identifier_char(static_cast<unsigned char>(sql[i])) && sql[i] != '$')
      ++i;
  }
  if (i >= sql.size() || sql[i] != '$') return std::string_view::npos;
  // The tag keeps both dollar signs, so only the identical delimiter closes the string. For $q$ ?
  // $q$ at offset 0, the closing tag is found at 6 and the end is 9; an unclosed string runs to
  // the end of the text.
  std::string_view tag = sql.substr(begin, i - begin + 1);
  std::size_t close = sql.find(tag, i + 1);
  return close == std::string_view::npos ? sql.size() : close + tag.size();
}

// Reads the whole of `text` as a number; false when it is not one.
template <typename Number>
bool parse_whole(std::string_view text, Number* out) {
  // from_chars ignores the locale and skips no blanks. The pointer test rejects trailing
  // characters, so "2.5" is no integer, and a number out of range fails through ec.
  const char* end = text.data() + text.size();
  const auto parsed = std::from_chars(text.data(), end, *out);
  return parsed.ec == std::errc() && parsed.ptr == end;
}

}  // namespace

NumberedSql number_placeholders(std::string_view sql) {
  NumberedSql out;
  out.text.reserve(sql.size() + 8);
  std::size_t i = 0;
  while (i < sql.size()) {
    char c = sql[i];
    // Stays npos unless a quoted run or comment starts here; such a run is copied whole further
    // down, so a '?' in it is not counted. Thus a = ? AND b = '?' becomes a = $1 AND b = '?'.
    std::size_t end = std::string_view::npos;
    if (c == '?') {
      out.text += '$';
      out.text += std::to_string(++out.placeholders);
      ++i;
      continue;
    }
    if (c == '\'') {
      // E'...' takes backslash escapes; the E must stand alone, not end a word.
      bool escapes = i > 0 && (sql[i - 1] == 'E' || sql[i - 1] == 'e') &&
                     (i < 2 || !identifier_char(static_cast<unsigned char>(sql[i - 2])));
      end = quoted_end(sql, i, '\'', escapes);
    } else if (c == '"') {
      end = quoted_end(sql, i, '"', false);
    } else if (c == '-' && sql.compare(i, 2, "--") == 0) {
      end = sql.find('\n', i);
      if (end == std::string_view::npos) end = sql.size();
    } else if (c == '/' && sql.compare(i, 2, "/*") == 0) {
      end = block_comment_end(sql, i);
    } else if (c == '$' && (i == 0 || !identifier_char(static_cast<unsigned char>(sql[i - 1])))) {
      // Reached only when no identifier character comes before the '$', because a name such as
      // a$b$ may contain dollar signs. An npos from here means a plain '$', copied alone.
      end = dollar_quote_end(sql, i);
    }
    if (end == std::string_view::npos) {
      out.text += c;
      ++i;
    } else {
      out.text += sql.substr(i, end - i);
      i = end;
    }
  }
  return out;
}

PgStatement::PgStatement(PgConnection& connection, std::string sql)
    : connection_(connection), sql_(std::move(sql)) {
  if (sql_.find('\0') != std::string::npos)
    misuse("the SQL text contains a NUL character: " + sql_excerpt(sql_));
  numbered_ = number_placeholders(sql_);
  std::size_t n = static_cast<std::size_t>(numbered_.placeholders);
  values_.resize(n);
  null_.assign(n, 1);
  formats_.assign(n, 0);
  prepare();
}

void PgStatement::prepare() {
  PGconn* conn = connection_.handle();
  // The generation is read before preparing, and name_ and generation_ are stored only at the end:
  // if a step here throws during execute(), the old generation stays and the next execute()
  // prepares again.
  uint64_t generation = connection_.generation();
  std::string name = connection_.next_statement_name();
  ResultPtr prepared =
      connection_.check(PQprepare(conn, name.c_str(), numbered_.text.c_str(), 0, nullptr),
                        "preparing " + sql_excerpt(sql_));
  ResultPtr described = connection_.check(PQdescribePrepared(conn, name.c_str()),
                                          "describing " + sql_excerpt(sql_));
  int server_parameters = PQnparams(described.get());
  // A $n written directly in the SQL is not counted by number_placeholders: SELECT $2, ? has one
  // placeholder, yet the server counts two parameters, and running it would send too few values.
  if (server_parameters != numbered_.placeholders) {
    misuse("the statement has " + std::to_string(numbered_.placeholders) +
           " '?' placeholders but the server counts " + std::to_string(server_parameters) +
           " parameters: " + sql_excerpt(sql_));
  }
  prepared_columns_ = PQnfields(described.get());
  name_ = std::move(name);
  generation_ = generation;
}

void PgStatement::misuse(const std::string& message) const {
  throw store_error(ErrorKind::Misuse, connection_.server(), message);
}

void PgStatement::reset() {
  // Dropping the result is what allows binding again, and it ends the views into its cells. Values
  // go back to NULL, so they must be bound anew; the prepared name is kept.
  result_.reset();
  row_ = 0;
  rows_ = 0;
  rows_changed_ = 0;
  for (std::size_t i = 0; i < values_.size(); ++i) {
    values_[i].clear();
    null_[i] = 1;
    formats_[i] = 0;
  }
}

std::size_t PgStatement::parameter(int index) {
  if (index < 1 || index > numbered_.placeholders) {
    misuse("parameter " + std::to_string(index) + " is out of range: the statement has " +
           std::to_string(numbered_.placeholders) + " placeholders: " + sql_excerpt(sql_));
  }
  if (result_) misuse("the statement has run; reset it before binding again: " + sql_excerpt(sql_));
  return static_cast<std::size_t>(index - 1);
}

void PgStatement::bind_null(int index) {
  std::size_t i = parameter(index);
  values_[i].clear();
  null_[i] = 1;
  formats_[i] = 0;
}

void PgStatement::bind_int(int index, int64_t value) {
  std::size_t i = parameter(index);
  char buffer[24];
  auto done = std::to_chars(buffer, buffer + sizeof buffer, value);
  values_[i].assign(buffer, done.ptr);
  null_[i] = 0;
  formats_[i] = 0;
}

void PgStatement::bind_double(int index, double value) {
  std::size_t i = parameter(index);
  if (std::isnan(value)) {
    values_[i] = "NaN";
  } else if (std::isinf(value)) {
    values_[i] = value > 0 ? "Infinity" : "-Infinity";
  } else {
    // Shortest text that reads back as the same double, whatever the locale.
    char buffer[32];
    auto done = std::to_chars(buffer, buffer + sizeof buffer, value);
    values_[i].assign(buffer, done.ptr);
  }
  null_[i] = 0;
  formats_[i] = 0;
}

void PgStatement::bind_text(int index, std::string_view value) {
  std::size_t i = parameter(index);
  // Text parameters travel as C strings, and the server's text cannot hold
  // a NUL: refuse it rather than store a silently shortened value.
  if (value.find('\0') != std::string_view::npos) {
    throw store_error(ErrorKind::Constraint, connection_.server(),
                      "text parameter " + std::to_string(index) +
                          " contains a NUL character, which the server cannot store");
  }
  values_[i].assign(value.data(), value.size());
  null_[i] = 0;
  formats_[i] = 0;
}

void PgStatement::bind_blob(int index, const void* data, std::size_t size) {
  std::size_t i = parameter(index);
  if (!data && size > 0) misuse("blob parameter " + std::to_string(index) + " has no data");
  // libpq takes lengths as int, and execute() casts the size to one; this bound keeps that cast
  // exact.
  if (size > static_cast<std::size_t>(INT32_MAX))
    misuse("blob parameter " + std::to_string(index) + " is larger than the server accepts");
  if (size > 0) {
    values_[i].assign(static_cast<const char*>(data), size);
  } else {
    values_[i].clear();
  }
  // An empty blob is still a value: the cleared string with null_ at 0 is sent as zero bytes, not
  // as NULL.
  null_[i] = 0;
  formats_[i] = 1;
}

void PgStatement::execute() {
  if (generation_ != connection_.generation()) prepare();
  std::size_t n = values_.size();
  std::vector<const char*> pointers(n);
  std::vector<int> lengths(n);
  for (std::size_t i = 0; i < n; ++i) {
    // libpq reads a null pointer as NULL, while data() of an empty string is non-null and so sends
    // an empty value. Lengths count only for binary parameters; text ones end at their terminator.
    pointers[i] = null_[i] ? nullptr : values_[i].data();
    lengths[i] = static_cast<int>(values_[i].size());
  }
  ResultPtr result = connection_.check(
      PQexecPrepared(connection_.handle(), name_.c_str(), static_cast<int>(n), pointers.data(),
                     lengths.data(), formats_.data(), 0),
      "running " + sql_excerpt(sql_));
  rows_ = PQntuples(result.get());
  row_ = 0;
  std::string_view command = PQcmdStatus(result.get());
  rows_changed_ = 0;
  // PQcmdTuples also gives a count for SELECT, so the verb is checked first. The tag INSERT 0 3
  // yields 3; an empty count leaves 0.
  for (std::string_view verb : {"INSERT", "UPDATE", "DELETE", "MERGE"}) {
    if (command.substr(0, verb.size()) == verb) {
      std::string_view count = PQcmdTuples(result.get());
      std::from_chars(count.data(), count.data() + count.size(), rows_changed_);
    }
  }
  result_ = std::move(result);
}

bool PgStatement::step() {
  if (!result_) {
    execute();
    return rows_ > 0;
  }
  // row_ stops at rows_, so further calls keep returning false without running the SQL again. With
  // two rows, the calls give true at 0, true at 1, then false at 2.
  if (row_ < rows_) ++row_;
  return row_ < rows_;
}

int PgStatement::column_count() const {
  return result_ ? PQnfields(result_.get()) : prepared_columns_;
}

const char* PgStatement::cell(int column) const {
  if (!result_ || row_ >= rows_) misuse("no current row: step() has not returned one");
  if (column < 0 || column >= PQnfields(result_.get())) {
    misuse("column " + std::to_string(column) + " is out of range: the result has " +
           std::to_string(PQnfields(result_.get())) + " columns");
  }
  // The pointer belongs to result_ and lasts until that is cleared; for a NULL cell libpq gives an
  // empty string, not a null pointer.
  return PQgetvalue(result_.get(), row_, column);
}

bool PgStatement::is_bytea(int column) const {
  // Checks nothing itself, so callers go through cell() first, which establishes that result_ and
  // the column are valid.
  return PQftype(result_.get(), column) == kByteaOid;
}

bool PgStatement::column_is_null(int column) const {
  cell(column);
  return PQgetisnull(result_.get(), row_, column) != 0;
}

std::string_view PgStatement::cell_text(int column) const {
  const char* value = cell(column);
  return std::string_view(value, static_cast<std::size_t>(PQgetlength(result_.get(), row_, column)));
}

void PgStatement::not_a(const char* what, int column, std::string_view text) const {
  misuse("column " + std::to_string(column) + " does not hold " + what + ": \"" +
         std::string(text.substr(0, 40)) + "\"");
}

int64_t PgStatement::column_int(int column) const {
  const std::string_view text = cell_text(column);
  if (PQgetisnull(result_.get(), row_, column)) return 0;
  int64_t number = 0;
  if (parse_whole(text, &number)) return number;
  if (PQftype(result_.get(), column) == kBoolOid && text.size() == 1)
    return text[0] == 't' ? 1 : 0;
  // A numeric or floating value: truncated toward zero when it fits.
  double real = 0;
  // The upper bound is strict because 2^63 is exact as a double but one past the largest int64_t.
  // So "2.9" gives 2 and "-2.9" gives -2, while "9223372036854775808" overflows the integer parse,
  // fails here too and ends in not_a().
  if (parse_whole(text, &real) && std::isfinite(real) &&
      real >= -9223372036854775808.0 && real < 9223372036854775808.0) {
    return static_cast<int64_t>(real);
  }
  not_a("an integer", column, text);
}

double PgStatement::column_double(int column) const {
  const std::string_view text = cell_text(column);
  if (PQgetisnull(result_.get(), row_, column)) return 0.0;
  double real = 0;
  if (parse_whole(text, &real)) return real;
  not_a("a number", column, text);
}

std::string_view PgStatement::column_text_view(int column) const {
  const std::string_view text = cell_text(column);
  if (is_bytea(column)) {
    // Decoded into the statement's scratch text, which the next call reuses.
    std::vector<uint8_t> bytes = column_blob(column);
    scratch_.assign(bytes.begin(), bytes.end());
    return scratch_;
  }
  return text;
}

std::string PgStatement::column_text(int column) const {
  return std::string(PgStatement::column_text_view(column));
}

std::vector<uint8_t> PgStatement::column_blob(int column) const {
  const char* value = cell(column);
  std::size_t length = static_cast<std::size_t>(PQgetlength(result_.get(), row_, column));
  if (PQgetisnull(result_.get(), row_, column)) return {};
  if (!is_bytea(column)) return std::vector<uint8_t>(value, value + length);
  // bytea arrives in hex output ("\x" then two digits a byte), which the
  // connection selects when it opens.
  if (length < 2 || value[0] != '\\' || value[1] != 'x' || length % 2 != 0)
    misuse("column " + std::to_string(column) + " is not in the server's hex bytea format");
  std::vector<uint8_t> bytes;
  bytes.reserve((length - 2) / 2);
  // The even length checked above keeps i + 1 in range. For \x4f2a, length 6, the passes at 2 and
  // 4 give 79 and 42; a bare \x is an empty value.
  for (std::size_t i = 2; i < length; i += 2) {
    int high = hex_digit(value[i]);
    int low = hex_digit(value[i + 1]);
    if (high < 0 || low < 0)
      misuse("column " + std::to_string(column) + " holds a malformed hex bytea value");
    bytes.push_back(static_cast<uint8_t>(high * 16 + low));
  }
  return bytes;
}

int64_t PgStatement::rows_changed() const { return rows_changed_; }

}  // namespace zurav::store::pg
