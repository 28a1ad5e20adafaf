// A prepared statement of the PostgreSQL store.
//
// The SQL text's '?' placeholders become $1..$n; the statement is prepared on
// the server once under a name unique to its connection. Parameters travel in
// text format with their type left to the server, blobs in binary format. The
// first step() executes and keeps the whole result; later steps walk its rows
// in memory.
#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pg_errors.h"
#include "store.h"

namespace zurav::store::pg {

class PgConnection;

// SQL text with its '?' placeholders numbered as $1, $2, ... in order of
// appearance. A '?' inside a string constant ('...' with '' escapes, E'...'
// with backslash escapes, $tag$...$tag$), a quoted identifier ("...") or a
// comment (-- to the end of the line, nested /* */) is left as it is. Every
// other '?' is a placeholder, so the server's operators spelt with '?' (jsonb,
// geometry) cannot be used in the store's SQL.
struct NumberedSql {
  std::string text;
  int placeholders = 0;
};
NumberedSql number_placeholders(std::string_view sql);

class PgStatement final : public Statement {
 public:
  // Prepares `sql` on the connection's server; throws StoreError.
  PgStatement(PgConnection& connection, std::string sql);
  ~PgStatement() override = default;
  PgStatement(const PgStatement&) = delete;
  PgStatement& operator=(const PgStatement&) = delete;

  void reset() override;
  void bind_null(int index) override;
  void bind_int(int index, int64_t value) override;
  void bind_double(int index, double value) override;
  void bind_text(int index, std::string_view value) override;
  void bind_blob(int index, const void* data, std::size_t size) override;
  bool step() override;
  int column_count() const override;
  bool column_is_null(int column) const override;
  int64_t column_int(int column) const override;
  double column_double(int column) const override;
  std::string column_text(int column) const override;
  std::string_view column_text_view(int column) const override;
  std::vector<uint8_t> column_blob(int column) const override;
  int64_t rows_changed() const override;

  const std::string& sql() const { return sql_; }
  // The name the statement is prepared under on the server.
  const std::string& server_name() const { return name_; }

 private:
  void prepare();
  void execute();
  std::size_t parameter(int index);  // checks the index and that no result is pending
  const char* cell(int column) const;  // checks the row and the column
  std::string_view cell_text(int column) const;  // cell() with its length
  [[noreturn]] void not_a(const char* what, int column, std::string_view text) const;
  bool is_bytea(int column) const;
  [[noreturn]] void misuse(const std::string& message) const;

  PgConnection& connection_;
  std::string sql_;             // as the caller wrote it: the cache key
  NumberedSql numbered_;        // as the server sees it
  std::string name_;            // prepared statement name on the server
  mutable std::string scratch_; // a bytea column decoded for column_text_view
  uint64_t generation_ = 0;     // the connection's generation it was prepared in
  int prepared_columns_ = 0;    // result columns, known from the description

  std::vector<std::string> values_;
  std::vector<char> null_;      // 1 = the parameter is NULL (also when never bound)
  std::vector<int> formats_;    // 0 text, 1 binary

  ResultPtr result_;
  int row_ = 0;
  int rows_ = 0;
  int64_t rows_changed_ = 0;
};

}  // namespace zurav::store::pg
