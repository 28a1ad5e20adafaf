// A prepared statement of the SQLite store: a sqlite3_stmt owned for the
// life of its connection's statement cache.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store.h"

namespace zurav::store::sqlite {

class SqliteStatement final : public Statement {
 public:
  // Prepares exactly one SQL statement on `db`; `path` (which must outlive
  // the statement) names the file in messages. Throws StoreError.
  static std::unique_ptr<SqliteStatement> prepare(sqlite3* db, const std::string& path,
                                                  std::string_view sql);
  ~SqliteStatement() override;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  void reset() override;
  void bind_null(int index) override;
  void bind_int(int index, int64_t value) override;
  void bind_double(int index, double value) override;
  void bind_text(int index, std::string_view value) override;
  void bind_blob(int index, const void* data, std::size_t size) override;
  bool step() override;
  int column_count() const override { return columns_; }
  bool column_is_null(int column) const override;
  int64_t column_int(int column) const override;
  double column_double(int column) const override;
  std::string column_text(int column) const override;
  std::string_view column_text_view(int column) const override;
  std::vector<uint8_t> column_blob(int column) const override;
  int64_t rows_changed() const override { return rows_changed_; }

  // The SQL text as prepared.
  const char* sql() const { return sqlite3_sql(statement_); }

 private:
  SqliteStatement(sqlite3* db, const std::string& path, sqlite3_stmt* statement);
  void check_bind(int result_code, int index);
  // Every column read passes here, so the check is inline and its failure
  // out of line.
  void check_column(int column) const {
    if (!has_row_ || column < 0 || column >= columns_) column_misuse(column);
  }
  [[noreturn]] __attribute__((noinline, cold)) void column_misuse(int column) const;
  [[noreturn]] void misuse(const std::string& what) const;

  sqlite3* db_;
  const std::string& path_;
  sqlite3_stmt* statement_;
  int columns_;
  bool has_row_ = false;
  bool done_ = false;  // ran to completion; step() answers false until reset()
  int64_t rows_changed_ = 0;
};

}  // namespace zurav::store::sqlite
