// Tests of what is particular to the PostgreSQL store: placeholder numbering,
// the session it sets up, the mapping of server failures to error kinds, a
// lost session and its reconnect, and passwords kept out of every message.
// The behaviour both stores share is tested by the conformance suite.
//
// The tests that need a server read its URI from ZURAV_TEST_PG_URI and are
// skipped without it; tests/pg/start.sh starts a throw-away one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "store/pg_connection.h"
#include "store/pg_dialect.h"
#include "store/pg_errors.h"
#include "store/pg_statement.h"

namespace zurav::store::pg {
namespace {

using Clock = std::chrono::steady_clock;

// The StoreError that `action` throws; a test failure when it throws none.
StoreError error_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const StoreError& error) {
    return error;
  }
  ADD_FAILURE() << "no StoreError was thrown";
  return StoreError(ErrorKind::Misuse, "(none thrown)");
}

long long elapsed_ms(Clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

// --- placeholder numbering ----------------------------------------------------

struct PlaceholderCase {
  const char* sql;
  const char* numbered;
  int count;
  bool valid_sql;  // also prepared on the server, whose count must agree
};

const PlaceholderCase kPlaceholderCases[] = {
    {"SELECT ?", "SELECT $1", 1, true},
    {"SELECT ?::int + ?::int, ?::text", "SELECT $1::int + $2::int, $3::text", 3, true},
    {"SELECT '?', ?::text", "SELECT '?', $1::text", 1, true},
    {"SELECT 'it''s ?', ?::text", "SELECT 'it''s ?', $1::text", 1, true},
    {"SELECT '''?''', ?::text", "SELECT '''?''', $1::text", 1, true},
    {"SELECT 'a\\', ?::text", "SELECT 'a\\', $1::text", 1, true},  // backslash is plain
    {"SELECT E'\\'?', ?::text", "SELECT E'\\'?', $1::text", 1, true},  // E'' escapes it
    {"SELECT 1 AS \"x?\", ?::text AS \"a\"\"?\"", "SELECT 1 AS \"x?\", $1::text AS \"a\"\"?\"", 1,
     true},
    {"SELECT ?::text -- why?\n, ?::text", "SELECT $1::text -- why?\n, $2::text", 2, true},
    {"SELECT ?::text -- last ?", "SELECT $1::text -- last ?", 1, true},
    {"SELECT /* ? /* nested ? */ still ? */ ?::text", "SELECT /* ? /* nested ? */ still ? */ $1::text",
     1, true},
    {"SELECT $$ it's ? $$, ?::text", "SELECT $$ it's ? $$, $1::text", 1, true},
    {"SELECT $q$ ?'$ $q$, ?::text", "SELECT $q$ ?'$ $q$, $1::text", 1, true},
    {"SELECT ?,?,?,?,?,?,?,?,?,?,?", "SELECT $1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11", 11, true},
    {"SELECT 1", "SELECT 1", 0, true},
    {"SELECT a$b, ? FROM t", "SELECT a$b, $1 FROM t", 1, false},  // '$' inside a name
    {"SELECT 'open ?", "SELECT 'open ?", 0, false},                // unterminated
    {"", "", 0, false},
};

TEST(PgPlaceholders, NumbersOnlyPlaceholdersOutsideLiteralsNamesAndComments) {
  for (const PlaceholderCase& c : kPlaceholderCases) {
    NumberedSql numbered = number_placeholders(c.sql);
    EXPECT_EQ(numbered.text, c.numbered) << c.sql;
    EXPECT_EQ(numbered.placeholders, c.count) << c.sql;
  }
}

// --- passwords in messages (no server needed: nothing listens on port 1) ---

struct SecretCase {
  const char* uri;
  std::vector<const char*> secrets;  // none of these may be shown
};

TEST(PgPasswords, NeverShownWhenTheConnectionFails) {
  const SecretCase cases[] = {
      {"postgresql://zurav_test:Sup3rSecret@127.0.0.1:1/postgres", {"Sup3rSecret"}},
      {"postgresql://zurav_test@127.0.0.1:1/postgres?password=QueryS3cret&sslmode=disable",
       {"QueryS3cret"}},
      {"postgresql://zurav_test:pct%40Secret9@127.0.0.1:1/postgres", {"pct%40Secret9", "pct@Secret9"}},
      // Malformed escape: libpq quotes the token in its message.
      {"postgresql://zurav_test:Bad%zzSecret@127.0.0.1:1/postgres", {"Bad%zzSecret"}},
      // An unescaped '@': libpq takes the rest as the host name and quotes it.
      {"postgresql://zurav_test:Part0ne@PartTw0@127.0.0.1:1/postgres", {"Part0ne", "PartTw0"}},
  };
  for (const SecretCase& c : cases) {
    Options options;
    options.connect_timeout_s = 2;
    StoreError error = error_of([&] { PgConnection connection(c.uri, options); });
    EXPECT_EQ(error.kind(), ErrorKind::CannotOpen) << error.what();
    std::string message = error.what();
    EXPECT_NE(message.find("zurav_test"), std::string::npos) << message;
    for (const char* secret : c.secrets)
      EXPECT_EQ(message.find(secret), std::string::npos) << c.uri << " -> " << message;
  }
}

// --- tests against a server -----------------------------------------------------

class PgServer : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* uri = std::getenv("ZURAV_TEST_PG_URI");
    if (!uri || !*uri) {
      GTEST_SKIP() << "ZURAV_TEST_PG_URI is not set; start a test server with "
                      "eval \"$(bash tests/pg/start.sh)\"";
    }
    uri_ = uri;
    std::string suffix = std::to_string(getpid());
    table_ = "zv_pgtest_" + suffix;
    sequence_ = "zv_pgseq_" + suffix;
    admin_ = open();
    admin_->exec("DROP TABLE IF EXISTS " + table_ + "; DROP SEQUENCE IF EXISTS " + sequence_);
    admin_->exec("CREATE TABLE " + table_ +
                 " (id integer PRIMARY KEY, n bigint, d double precision, s text, b bytea)");
  }

  void TearDown() override {
    if (admin_) {
      admin_->rollback();
      admin_->exec("DROP TABLE IF EXISTS " + table_ + "; DROP SEQUENCE IF EXISTS " + sequence_);
    }
  }

  std::unique_ptr<PgConnection> open(Options options = Options()) {
    return std::make_unique<PgConnection>(uri_, options);
  }

  // The password the server URI carries.
  std::string password() const {
    std::size_t start = uri_.find(':', uri_.find("://") + 3) + 1;
    return uri_.substr(start, uri_.find('@') - start);
  }

  void insert_row(Connection& connection, int id, const std::string& text) {
    StatementLease insert = connection.prepare("INSERT INTO " + table_ + " (id, s) VALUES (?, ?)");
    insert->bind_int(1, id);
    insert->bind_text(2, text);
    EXPECT_FALSE(insert->step());
  }

  int64_t count_rows(Connection& connection, const std::string& where = "TRUE") {
    StatementLease count = connection.prepare("SELECT count(*) FROM " + table_ + " WHERE " + where);
    EXPECT_TRUE(count->step());
    return count->column_int(0);
  }

  std::string show(Connection& connection, const std::string& setting) {
    StatementLease statement = connection.prepare("SELECT current_setting(?)");
    statement->bind_text(1, setting);
    EXPECT_TRUE(statement->step());
    return statement->column_text(0);
  }

  std::string uri_;
  std::string table_;
  std::string sequence_;
  std::unique_ptr<PgConnection> admin_;
};

TEST_F(PgServer, AppliesTheSessionSettings) {
  Options options;
  options.busy_timeout_ms = 250;
  options.statement_timeout_ms = 4000;
  auto connection = open(options);
  EXPECT_EQ(show(*connection, "lock_timeout"), "250ms");
  EXPECT_EQ(show(*connection, "statement_timeout"), "4s");
  EXPECT_EQ(show(*connection, "client_encoding"), "UTF8");
  EXPECT_EQ(show(*connection, "standard_conforming_strings"), "on");
  EXPECT_EQ(show(*connection, "bytea_output"), "hex");

  // A busy timeout of 0 means "do not wait", never the server's "wait for ever".
  options.busy_timeout_ms = 0;
  EXPECT_EQ(show(*open(options), "lock_timeout"), "1ms");
}

TEST_F(PgServer, PlaceholderCountsAgreeWithTheServer) {
  auto connection = open();
  for (const PlaceholderCase& c : kPlaceholderCases) {
    if (!c.valid_sql) continue;
    // prepare() compares its count with the one the server describes.
    EXPECT_NO_THROW(connection->prepare(c.sql)) << c.sql;
  }
  StatementLease statement = connection->prepare(
      "SELECT 'it''s ?' AS \"a?\", E'\\'?', ?::text /* ? */ -- ?\n, $$?$$");
  statement->bind_text(1, "bound");
  ASSERT_TRUE(statement->step());
  EXPECT_EQ(statement->column_text(0), "it's ?");
  EXPECT_EQ(statement->column_text(1), "'?");
  EXPECT_EQ(statement->column_text(2), "bound");
  EXPECT_EQ(statement->column_text(3), "?");
}

TEST_F(PgServer, RoundTripsValuesInTextAndBinaryParameters) {
  std::vector<uint8_t> every_byte(256);
  for (int i = 0; i < 256; ++i) every_byte[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i);
  struct Row {
    int id;
    int64_t n;
    double d;
    std::string s;
    std::vector<uint8_t> b;
  };
  const Row rows[] = {
      {1, std::numeric_limits<int64_t>::min(), 0.1, "it's \"quoted\" \\ back?slash", every_byte},
      {2, std::numeric_limits<int64_t>::max(), 1.7976931348623157e308, "Müller 東京 ✓", {}},
      {3, 0, 5e-324, "", {0, 0, 0}},
      {4, -1, -std::numeric_limits<double>::infinity(), "\\x41", {0x5C, 0x78, 0x34, 0x31}},
  };
  auto connection = open();
  {
    StatementLease insert =
        connection->prepare("INSERT INTO " + table_ + " (id, n, d, s, b) VALUES (?, ?, ?, ?, ?)");
    for (const Row& row : rows) {
      insert->reset();
      insert->bind_int(1, row.id);
      insert->bind_int(2, row.n);
      insert->bind_double(3, row.d);
      insert->bind_text(4, row.s);
      insert->bind_blob(5, row.b.data(), row.b.size());
      EXPECT_FALSE(insert->step());
      EXPECT_EQ(insert->rows_changed(), 1);
    }
    insert->reset();
    insert->bind_int(1, 5);  // every other parameter left NULL
    EXPECT_FALSE(insert->step());
  }
  StatementLease select = connection->prepare("SELECT n, d, s, b FROM " + table_ + " WHERE id = ?");
  for (const Row& row : rows) {
    select->reset();
    select->bind_int(1, row.id);
    ASSERT_TRUE(select->step());
    EXPECT_EQ(select->column_int(0), row.n);
    EXPECT_EQ(select->column_double(1), row.d);
    EXPECT_EQ(select->column_text(2), row.s);
    EXPECT_EQ(select->column_blob(3), row.b);
    EXPECT_FALSE(select->column_is_null(2));
    EXPECT_FALSE(select->column_is_null(3));  // an empty blob is not NULL
    EXPECT_FALSE(select->step());
  }
  select->reset();
  select->bind_int(1, 5);
  ASSERT_TRUE(select->step());
  for (int column = 0; column < 4; ++column) EXPECT_TRUE(select->column_is_null(column));
  EXPECT_EQ(select->column_int(0), 0);
  EXPECT_TRUE(select->column_blob(3).empty());
}

TEST_F(PgServer, TextTheServerCannotHoldIsRefused) {
  auto connection = open();
  StatementLease insert = connection->prepare("INSERT INTO " + table_ + " (id, s) VALUES (?, ?)");
  insert->bind_int(1, 1);
  EXPECT_EQ(error_of([&] { insert->bind_text(2, std::string("a\0b", 3)); }).kind(),
            ErrorKind::Constraint);
  insert->bind_text(2, "\xC3\x28");  // not UTF-8
  StoreError error = error_of([&] { insert->step(); });
  EXPECT_EQ(error.kind(), ErrorKind::Constraint) << error.what();
  EXPECT_NE(std::string(error.what()).find("UTF8"), std::string::npos) << error.what();
  EXPECT_EQ(count_rows(*connection), 0);
}

TEST_F(PgServer, PreparesEachStatementOncePerConnection) {
  auto connection = open();
  const std::string sql = "SELECT id FROM " + table_ + " WHERE id = ?";
  const std::string numbered = number_placeholders(sql).text;
  auto prepared_copies = [&] {
    StatementLease count = connection->prepare(
        "SELECT count(*) FROM pg_prepared_statements WHERE statement = ?");
    count->bind_text(1, numbered);
    EXPECT_TRUE(count->step());
    return count->column_int(0);
  };
  insert_row(*connection, 1, "one");
  insert_row(*connection, 2, "two");
  Statement* first = nullptr;
  for (int round = 0; round < 5; ++round) {
    StatementLease lease = connection->prepare(sql);
    if (!first) first = &*lease;
    EXPECT_EQ(&*lease, first);
    lease->bind_int(1, 1);
    EXPECT_TRUE(lease->step());
  }
  EXPECT_EQ(prepared_copies(), 1);

  // A nested use of the same SQL gets a second copy; both run independently.
  StatementLease outer = connection->prepare(sql);
  StatementLease inner = connection->prepare(sql);
  EXPECT_NE(&*outer, &*inner);
  outer->bind_int(1, 1);
  inner->bind_int(1, 2);
  ASSERT_TRUE(outer->step());
  ASSERT_TRUE(inner->step());
  EXPECT_EQ(outer->column_int(0), 1);
  EXPECT_EQ(inner->column_int(0), 2);
  EXPECT_EQ(prepared_copies(), 2);

  // Clearing the cache frees the server's copies; a lease still held keeps
  // working and prepares itself again.
  connection->clear_statement_cache();
  EXPECT_EQ(prepared_copies(), 0);
  outer->reset();
  outer->bind_int(1, 2);
  ASSERT_TRUE(outer->step());
  EXPECT_EQ(outer->column_int(0), 2);
}

TEST_F(PgServer, MisuseIsReportedNotCrashed) {
  auto connection = open();
  insert_row(*connection, 1, "one");
  StatementLease select = connection->prepare("SELECT id, s FROM " + table_ + " WHERE id = ?");
  EXPECT_EQ(select->column_count(), 2);  // known before it runs
  EXPECT_EQ(error_of([&] { select->bind_int(2, 1); }).kind(), ErrorKind::Misuse);
  EXPECT_EQ(error_of([&] { select->bind_int(0, 1); }).kind(), ErrorKind::Misuse);
  EXPECT_EQ(error_of([&] { select->column_int(0); }).kind(), ErrorKind::Misuse);  // no row yet
  select->bind_int(1, 1);
  ASSERT_TRUE(select->step());
  EXPECT_EQ(error_of([&] { select->column_text(2); }).kind(), ErrorKind::Misuse);
  EXPECT_EQ(error_of([&] { select->column_int(1); }).kind(), ErrorKind::Misuse);  // "one"
  EXPECT_EQ(error_of([&] { select->bind_int(1, 2); }).kind(), ErrorKind::Misuse);  // not reset
  EXPECT_FALSE(select->step());
  EXPECT_EQ(error_of([&] { select->column_int(0); }).kind(), ErrorKind::Misuse);  // past the end

  StoreError syntax = error_of([&] { connection->prepare("SELEC 1"); });
  EXPECT_EQ(syntax.kind(), ErrorKind::Misuse);
  EXPECT_NE(std::string(syntax.what()).find("syntax error"), std::string::npos) << syntax.what();
  EXPECT_EQ(error_of([&] { connection->exec("SELECT nothing FROM nowhere"); }).kind(),
            ErrorKind::Misuse);
  EXPECT_TRUE(connection->alive());
}

TEST_F(PgServer, ReportsRowsChangedPerCommand) {
  auto connection = open();
  for (int id = 1; id <= 3; ++id) insert_row(*connection, id, "x");
  StatementLease update = connection->prepare("UPDATE " + table_ + " SET n = ? WHERE id <= ?");
  update->bind_int(1, 7);
  update->bind_int(2, 3);
  EXPECT_FALSE(update->step());
  EXPECT_EQ(update->rows_changed(), 3);

  StatementLease returning =
      connection->prepare("DELETE FROM " + table_ + " WHERE id = ? RETURNING s");
  returning->bind_int(1, 2);
  ASSERT_TRUE(returning->step());
  EXPECT_EQ(returning->column_text(0), "x");
  EXPECT_EQ(returning->rows_changed(), 1);

  StatementLease select = connection->prepare("SELECT id FROM " + table_);
  EXPECT_TRUE(select->step());
  EXPECT_EQ(select->rows_changed(), 0);
}

TEST_F(PgServer, TracksTheServersTransactionState) {
  auto connection = open();
  auto other = open();
  connection->rollback();  // none open: ignored
  EXPECT_FALSE(connection->in_transaction());
  EXPECT_EQ(error_of([&] { connection->commit(); }).kind(), ErrorKind::Misuse);

  connection->begin();
  EXPECT_TRUE(connection->in_transaction());
  EXPECT_EQ(error_of([&] { connection->begin(); }).kind(), ErrorKind::Misuse);
  insert_row(*connection, 1, "kept");
  EXPECT_EQ(count_rows(*other), 0);  // not visible before the commit
  connection->commit();
  EXPECT_FALSE(connection->in_transaction());
  EXPECT_EQ(count_rows(*other), 1);

  connection->exec("BEGIN");  // begun behind the interface's back: still seen
  EXPECT_TRUE(connection->in_transaction());
  insert_row(*connection, 2, "dropped");
  connection->rollback();
  EXPECT_FALSE(connection->in_transaction());
  EXPECT_EQ(count_rows(*other), 1);
}

TEST_F(PgServer, AFailedStatementLeavesTheTransactionOnlyToRollBack) {
  auto connection = open();
  insert_row(*connection, 1, "first");
  connection->begin();
  insert_row(*connection, 2, "second");
  EXPECT_EQ(error_of([&] { insert_row(*connection, 1, "duplicate"); }).kind(),
            ErrorKind::Constraint);
  EXPECT_TRUE(connection->in_transaction());
  // Later statements and the commit report the failure that aborted it.
  StoreError later = error_of([&] { count_rows(*connection); });
  EXPECT_EQ(later.kind(), ErrorKind::Constraint);
  EXPECT_NE(std::string(later.what()).find("rolled back"), std::string::npos) << later.what();
  StoreError commit = error_of([&] { connection->commit(); });
  EXPECT_EQ(commit.kind(), ErrorKind::Constraint);
  EXPECT_NE(std::string(commit.what()).find("duplicate key"), std::string::npos) << commit.what();
  EXPECT_FALSE(connection->in_transaction());
  EXPECT_EQ(count_rows(*connection), 1);  // "second" went with the rollback
}

TEST_F(PgServer, MapsServerFailuresToKinds) {
  auto connection = open();
  insert_row(*connection, 1, "one");
  struct Case {
    std::string sql;
    ErrorKind kind;
  };
  const Case cases[] = {
      {"INSERT INTO " + table_ + " (id) VALUES (1)", ErrorKind::Constraint},       // unique
      {"INSERT INTO " + table_ + " (id) VALUES (NULL)", ErrorKind::Constraint},    // not null
      {"INSERT INTO " + table_ + " (id) VALUES (3000000000)", ErrorKind::Constraint},  // range
      {"SELECT * FROM zv_no_such_table", ErrorKind::Misuse},
  };
  for (const Case& c : cases) {
    StoreError error = error_of([&] {
      StatementLease statement = connection->prepare(c.sql);
      statement->step();
    });
    EXPECT_EQ(error.kind(), c.kind) << c.sql << ": " << error.what();
    EXPECT_NE(std::string(error.what()).find(connection->describe()), std::string::npos)
        << error.what();
  }
}

TEST_F(PgServer, ARowLockedByAnotherSeatIsBusyAfterTheBusyTimeout) {
  auto holder = open();
  Options options;
  options.busy_timeout_ms = 200;
  auto waiter = open(options);
  insert_row(*holder, 1, "one");
  holder->begin();
  {
    StatementLease lock = holder->prepare("UPDATE " + table_ + " SET n = 1 WHERE id = 1");
    lock->step();
  }
  const std::string update = "UPDATE " + table_ + " SET n = ? WHERE id = 1";
  auto attempt = [&] {
    StatementLease statement = waiter->prepare(update);
    statement->bind_int(1, 2);
    statement->step();
  };
  Clock::time_point start = Clock::now();
  StoreError error = error_of(attempt);
  long long waited = elapsed_ms(start);
  EXPECT_EQ(error.kind(), ErrorKind::Busy) << error.what();
  EXPECT_NE(std::string(error.what()).find("another seat is changing it"), std::string::npos)
      << error.what();
  EXPECT_EQ(std::string(error.what()).find(password()), std::string::npos) << error.what();
  // It waited for the lock; the upper bound only catches a hang, since a
  // loaded machine may take much longer than the lock timeout to answer.
  EXPECT_GE(waited, 150);
  EXPECT_LT(waited, 10000);

  // Inside a transaction the lock failure aborts it, and the commit says so.
  waiter->begin();
  EXPECT_EQ(error_of(attempt).kind(), ErrorKind::Busy);
  EXPECT_EQ(error_of([&] { waiter->commit(); }).kind(), ErrorKind::Busy);
  EXPECT_FALSE(waiter->in_transaction());

  holder->commit();
  EXPECT_NO_THROW(attempt());
}

TEST_F(PgServer, AStatementPastItsBoundIsATimeout) {
  Options options;
  options.statement_timeout_ms = 200;
  auto connection = open(options);
  Clock::time_point start = Clock::now();
  StoreError error = error_of([&] {
    StatementLease sleep = connection->prepare("SELECT pg_sleep(5)");
    sleep->step();
  });
  EXPECT_EQ(error.kind(), ErrorKind::Timeout) << error.what();
  EXPECT_NE(std::string(error.what()).find("200 ms"), std::string::npos) << error.what();
  EXPECT_LT(elapsed_ms(start), 10000) << "a hang";
  EXPECT_TRUE(connection->alive());
}

TEST_F(PgServer, ATerminatedSessionIsLostUntilReconnected) {
  Options options;
  options.busy_timeout_ms = 300;
  auto connection = open(options);
  const std::string count_sql = "SELECT count(*) FROM " + table_;
  StatementLease held = connection->prepare(count_sql);  // held across the loss
  ASSERT_TRUE(held->step());
  held->reset();
  connection->begin();
  insert_row(*connection, 1, "lost with the session");

  int old_pid = connection->backend_pid();
  auto terminate = [&](int pid) {
    StatementLease kill = admin_->prepare("SELECT pg_terminate_backend(?::int)");
    kill->bind_int(1, pid);
    ASSERT_TRUE(kill->step());
    EXPECT_EQ(kill->column_int(0), 1);
  };
  terminate(old_pid);

  Clock::time_point start = Clock::now();
  StoreError lost = error_of([&] { count_rows(*connection); });
  EXPECT_EQ(lost.kind(), ErrorKind::ConnectionLost) << lost.what();
  EXPECT_EQ(std::string(lost.what()).find(password()), std::string::npos) << lost.what();
  EXPECT_FALSE(connection->alive());
  EXPECT_FALSE(connection->in_transaction());
  EXPECT_EQ(error_of([&] { connection->commit(); }).kind(), ErrorKind::ConnectionLost);
  connection->rollback();  // never throws
  EXPECT_EQ(error_of([&] { connection->exec("SELECT 1"); }).kind(), ErrorKind::ConnectionLost);
  EXPECT_EQ(error_of([&] { held->step(); }).kind(), ErrorKind::ConnectionLost);
  held->reset();
  EXPECT_LT(elapsed_ms(start), 10000) << "a hang";

  ASSERT_TRUE(connection->reconnect());
  EXPECT_TRUE(connection->alive());
  EXPECT_NE(connection->backend_pid(), old_pid);
  EXPECT_EQ(show(*connection, "lock_timeout"), "300ms");
  EXPECT_EQ(count_rows(*connection), 0);  // the open transaction went with the session
  ASSERT_TRUE(held->step());              // the held lease prepares itself again
  EXPECT_EQ(held->column_int(0), 0);
  held->reset();
  insert_row(*connection, 1, "after the reconnect");
  EXPECT_EQ(count_rows(*admin_), 1);
}

TEST_F(PgServer, AClosedConnectionLeavesNoSessionBehind) {
  int pid = 0;
  {
    auto connection = open();
    pid = connection->backend_pid();
    ASSERT_GT(pid, 0);
    connection->prepare("SELECT 1")->step();
  }
  StatementLease sessions = admin_->prepare("SELECT count(*) FROM pg_stat_activity WHERE pid = ?");
  int64_t remaining = 1;
  for (int attempt = 0; attempt < 50 && remaining > 0; ++attempt) {
    sessions->reset();
    sessions->bind_int(1, pid);
    ASSERT_TRUE(sessions->step());
    remaining = sessions->column_int(0);
    if (remaining > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(remaining, 0);
}

TEST_F(PgServer, PasswordNeverShownByDescribeOrErrors) {
  const std::string secret = password();
  ASSERT_FALSE(secret.empty());
  auto connection = open();
  EXPECT_EQ(connection->describe().find(secret), std::string::npos) << connection->describe();
  EXPECT_NE(connection->describe().find("***"), std::string::npos) << connection->describe();
  StoreError error = error_of([&] { connection->exec("SELEC"); });
  EXPECT_EQ(std::string(error.what()).find(secret), std::string::npos) << error.what();

  // A wrong password is refused at connect, and neither password is shown.
  std::string wrong_uri = uri_;
  const std::string wrong = "Wr0ngPassw0rd";
  wrong_uri.replace(wrong_uri.find(secret), secret.size(), wrong);
  StoreError refused = error_of([&] { PgConnection refused_connection(wrong_uri, Options()); });
  EXPECT_EQ(refused.kind(), ErrorKind::CannotOpen);
  std::string message = refused.what();
  EXPECT_NE(message.find("password authentication failed"), std::string::npos) << message;
  EXPECT_EQ(message.find(wrong), std::string::npos) << message;
  EXPECT_EQ(message.find(secret), std::string::npos) << message;
}

TEST_F(PgServer, SequencesCountUpOutsideTransactions) {
  auto connection = open();
  for (const std::string& sql : connection->dialect().create_sequence_sql(sequence_)) {
    connection->exec(sql);
    connection->exec(sql);  // again: already there is fine
  }
  EXPECT_EQ(connection->next_sequence_value(sequence_), 1);
  connection->begin();
  EXPECT_EQ(connection->next_sequence_value(sequence_), 2);
  connection->rollback();  // a value once handed out is never handed out again
  EXPECT_EQ(connection->next_sequence_value(sequence_), 3);
  auto other = open();
  EXPECT_EQ(other->next_sequence_value(sequence_), 4);
  StoreError unknown = error_of([&] { connection->next_sequence_value("zv_no_such_sequence"); });
  EXPECT_EQ(unknown.kind(), ErrorKind::Misuse);
}

TEST_F(PgServer, CaseInsensitiveEqualsFoldsBeyondAscii) {
  auto connection = open();
  insert_row(*connection, 1, "Müller");
  insert_row(*connection, 2, "Mueller");
  const Dialect& dialect = connection->dialect();
  connection->exec("CREATE INDEX " + table_ + "_ci ON " + table_ + " (" +
                   dialect.ci_index_expression("s") + ")");
  StatementLease find =
      connection->prepare("SELECT id FROM " + table_ + " WHERE " + dialect.ci_equals("s"));
  struct Case {
    const char* probe;
    int64_t id;  // 0: no row
  };
  for (const Case& c : {Case{"MÜLLER", 1}, Case{"müller", 1}, Case{"MUELLER", 2}, Case{"MULLER", 0}}) {
    find->reset();
    find->bind_text(1, c.probe);
    bool found = find->step();
    EXPECT_EQ(found ? find->column_int(0) : 0, c.id) << c.probe;
  }
}

}  // namespace
}  // namespace zurav::store::pg
