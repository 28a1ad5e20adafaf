// What the store conformance tests share: the stores under test (each with a
// way to make a fresh empty database and a small description of what it is),
// the schema the tests migrate to, and a fixture holding a fresh store and a
// connection to it.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "store/schema.h"
#include "store/store.h"
#include "support/scratch_database.h"

namespace zurav::store::conformance {

// --- Fresh stores ---------------------------------------------------------------

// An empty database that exists as long as this object.
class Scratch {
 public:
  virtual ~Scratch() = default;
  virtual std::string location() const = 0;
  // The folder holding a file-based store; empty for a server.
  virtual std::string folder() const { return std::string(); }
};

class SqliteScratch final : public Scratch {
 public:
  SqliteScratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zv_store_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("mkdtemp failed: " + std::string(std::strerror(errno)));
    }
    folder_ = pattern;
    // An empty file is an empty database; the store never creates one
    // unless asked to.
    const int fd = ::open(location().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot create " + location());
    ::close(fd);
  }
  ~SqliteScratch() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::string location() const override { return folder_ + "/store.db"; }
  std::string folder() const override { return folder_; }

 private:
  std::string folder_;
};

// A database of its own on the server ZURAV_TEST_PG_URI names, dropped
// afterwards.
class PgScratch final : public Scratch {
 public:
  explicit PgScratch(const std::string& server_uri) : database_(server_uri) {}
  std::string location() const override { return database_.location(); }

 private:
  ::zurav::testing::ScratchDatabase database_;
};

// A store under test: how to get a fresh one, and its real differences.
struct StoreUnderTest {
  std::string name;
  // A fresh empty store, or null with the reason in *skip.
  std::function<std::unique_ptr<Scratch>(std::string* skip)> make;
  // The store is a file: opening reports a missing folder or a file that is
  // not a database, naming the file.
  bool file_based = false;
};

inline std::ostream& operator<<(std::ostream& out, const StoreUnderTest& store) {
  return out << store.name;
}

inline const StoreUnderTest kSqlite{
    "sqlite", [](std::string*) { return std::make_unique<SqliteScratch>(); }, true};

inline const StoreUnderTest kPostgresql{"postgresql",
                                 [](std::string* skip) -> std::unique_ptr<Scratch> {
                                   const char* uri = std::getenv("ZURAV_TEST_PG_URI");
                                   if (uri == nullptr || *uri == '\0') {
                                     *skip =
                                         "ZURAV_TEST_PG_URI is not set: no PostgreSQL "
                                         "server to test the PostgreSQL store against";
                                     return nullptr;
                                   }
                                   return std::make_unique<PgScratch>(uri);
                                 },
                                 false};

// --- The schema the tests use ------------------------------------------------------

inline Migration version_1() {
  Migration m;
  m.version = 1;
  m.description = "items, samples, counters";
  m.sequences = {"item_ids", "other_ids"};
  TableDef items{"items",
                 {{"id", ColumnType::Int64, true, ""},
                  {"name", ColumnType::Text, true, ""},
                  {"score", ColumnType::Double, false, "0"}},
                 {"id"},
                 {{"items_name", {"name"}, true, true}}};
  TableDef samples{"samples",
                   {{"id", ColumnType::Int64, true, ""},
                    {"t", ColumnType::Text, false, ""},
                    {"i", ColumnType::Int64, false, ""},
                    {"d", ColumnType::Double, false, ""},
                    {"b", ColumnType::Blob, false, ""}},
                   {"id"},
                   {}};
  TableDef counters{"counters",
                    {{"id", ColumnType::Int32, true, ""},
                     {"value", ColumnType::Int64, true, "0"}},
                    {"id"},
                    {}};
  m.tables = {items, samples, counters};
  return m;
}

inline Migration version_2() {
  Migration m;
  m.version = 2;
  m.description = "notes on items, the seat log";
  m.new_columns = {{"items", {"note", ColumnType::Text, true, "'none'"}}};
  m.tables = {TableDef{"seat_log",
                       {{"seat", ColumnType::Int32, true, ""},
                        {"n", ColumnType::Int32, true, ""},
                        {"item", ColumnType::Int64, true, ""}},
                       {"seat", "n"},
                       {{"seat_log_item", {"item"}, true, false}}}};
  return m;
}

// --- Fixture -------------------------------------------------------------------------

class StoreFixture : public ::testing::TestWithParam<StoreUnderTest> {
 protected:
  void SetUp() override {
    std::string skip;
    scratch_ = GetParam().make(&skip);
    if (!scratch_) GTEST_SKIP() << skip;
    db_ = open(scratch_->location(), Options{});
  }
  void TearDown() override { db_.reset(); }

  int64_t count(const std::string& sql) {
    StatementLease statement = db_->prepare(sql);
    EXPECT_TRUE(statement->step()) << sql;
    return statement->column_int(0);
  }

  bool table_exists(const std::string& table) {
    StatementLease statement = db_->prepare(db_->dialect().table_exists_sql());
    statement->bind_text(1, table);
    return statement->step();
  }

  void add_item(int64_t id, const std::string& name) {
    StatementLease insert = db_->prepare("INSERT INTO items (id, name) VALUES (?, ?)");
    insert->bind_int(1, id);
    insert->bind_text(2, name);
    EXPECT_FALSE(insert->step());
    EXPECT_EQ(insert->rows_changed(), 1);
  }

  // Members in this order: the connection closes before its store goes.
  std::unique_ptr<Scratch> scratch_;
  std::unique_ptr<Connection> db_;
};

// Runs `action` and answers the kind of the StoreError it throws.
template <typename Action>
::testing::AssertionResult throws_kind(ErrorKind expected, Action action,
                                       std::string* message = nullptr) {
  try {
    action();
  } catch (const StoreError& error) {
    if (message != nullptr) *message = error.what();
    if (error.kind() == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "threw " << to_string(error.kind()) << " instead of " << to_string(expected)
           << ": " << error.what();
  }
  return ::testing::AssertionFailure() << "did not throw (expected " << to_string(expected)
                                       << ")";
}

// Every store, for INSTANTIATE_TEST_SUITE_P.
inline ::testing::internal::ParamGenerator<StoreUnderTest> all_stores() {
  return ::testing::Values(kSqlite, kPostgresql);
}

inline std::string store_name(const ::testing::TestParamInfo<StoreUnderTest>& info) {
  return info.param.name;
}

}  // namespace zurav::store::conformance
