// What the SQLite store does beyond the conformance suite: its settings,
// its locking, and the zv_fold function the indexes of schema version 1
// rest on.
#include <string>
#include <vector>

#include "store/sqlite_dialect.h"
#include "store/store_conformance.h"

namespace zurav::store::sqlite {
namespace {

using conformance::SqliteScratch;
using conformance::throws_kind;

// Tests the SQLite store through real connections to one scratch file per test. Connections from
// connect() share that file, so two of them contend for its locks as two seats would. Each test
// holds its connections as locals, so they close before scratch_ removes the folder.
class SqliteStore : public ::testing::Test {
 protected:
  std::unique_ptr<Connection> connect(int busy_timeout_ms = 5000) {
    Options options;
    options.busy_timeout_ms = busy_timeout_ms;
    return open(scratch_.location(), options);
  }

  // Reads the first column of the first row as text, so numeric settings compare as strings such
  // as "1". The returned string is a copy and outlives the lease.
  static std::string text_of(Connection& db, const std::string& sql) {
    StatementLease statement = db.prepare(sql);
    EXPECT_TRUE(statement->step()) << sql;
    return statement->column_text(0);
  }

  SqliteScratch scratch_;
};

TEST_F(SqliteStore, ConnectionsRunInWalModeWithForeignKeysAndTheBusyTimeout) {
  auto db = connect(1234);
  const std::vector<std::pair<const char*, const char*>> settings = {
      {"PRAGMA journal_mode", "wal"},
      {"PRAGMA foreign_keys", "1"},
      {"PRAGMA synchronous", "1"},  // NORMAL
      {"PRAGMA busy_timeout", "1234"},
  };
  for (const auto& [pragma, value] : settings) EXPECT_EQ(text_of(*db, pragma), value) << pragma;
  EXPECT_STREQ(db->dialect().name(), "sqlite");
  EXPECT_EQ(db->describe(), scratch_.location());
}

TEST_F(SqliteStore, BeginTakesTheWriteLockAtOnce) {
  auto first = connect();
  auto second = connect(20);
  // No statement follows on this connection, so the Busy below can only come from begin() itself
  // holding the write lock.
  first->begin();
  std::string message;
  EXPECT_TRUE(throws_kind(ErrorKind::Busy, [&] { second->begin(); }, &message));
  EXPECT_NE(message.find(scratch_.location()), std::string::npos) << message;
  EXPECT_NE(message.find("locked by another seat"), std::string::npos) << message;
  EXPECT_FALSE(second->in_transaction());
  first->commit();
  // The same connection must be usable again after its failed begin, once the lock is free.
  second->begin();
  second->rollback();
}

TEST_F(SqliteStore, AFileHeldExclusivelyIsReportedBusyAtOpen) {
  auto holder = connect();
  holder->exec("PRAGMA locking_mode = EXCLUSIVE");
  holder->exec("CREATE TABLE t (x INTEGER)");  // the first write takes the lock for good
  std::string message;
  // The action only opens, so Busy has to surface there and not at a later statement.
  EXPECT_TRUE(throws_kind(ErrorKind::Busy, [&] { connect(20); }, &message));
  EXPECT_NE(message.find(scratch_.location()), std::string::npos) << message;
}

TEST_F(SqliteStore, TheSqlitePrefixNamesTheSameFile) {
  auto plain = connect();
  plain->exec("CREATE TABLE marker (x INTEGER)");
  auto prefixed = open("sqlite:" + scratch_.location(), Options{});
  // A prefix taken as part of the file name would not reach the marker table.
  EXPECT_EQ(text_of(*prefixed, "SELECT count(*) FROM sqlite_master WHERE name = 'marker'"), "1");
  EXPECT_TRUE(throws_kind(ErrorKind::CannotOpen, [] { open("sqlite:", Options{}); }));
}

TEST_F(SqliteStore, ZvFoldInSqlKeepsNonTextAndTheIndexServesCaseInsensitiveLookups) {
  auto db = connect();
  // typeof keeps the NULL visible, since joining a bare NULL with || would make the whole result
  // NULL. The parts are "null", "integer" and "àb".
  EXPECT_EQ(text_of(*db, "SELECT typeof(zv_fold(NULL)) || typeof(zv_fold(42)) || zv_fold('ÀB')"),
            "nullintegeràb");
  migrate(*db, {conformance::version_1()});
  StatementLease plan = db->prepare("EXPLAIN QUERY PLAN SELECT id FROM items WHERE " +
                                    db->dialect().ci_equals("name"));
  plan->bind_text(1, "x");
  // Column 3 of EXPLAIN QUERY PLAN is the readable detail, which names the index used.
  std::string details;
  while (plan->step()) details += plan->column_text(3) + "\n";
  EXPECT_NE(details.find("items_name"), std::string::npos) << details;

  // Every connection has the function, so any of them can write the indexed table.
  auto other = connect();
  other->exec("INSERT INTO items (id, name) VALUES (1, 'Ärger')");
  StatementLease find =
      db->prepare("SELECT id FROM items WHERE " + db->dialect().ci_equals("name"));
  // Both spellings fold to "ärger", which needs folding beyond ASCII.
  find->bind_text(1, "äRGER");
  EXPECT_TRUE(find->step());
}

}  // namespace
}  // namespace zurav::store::sqlite
