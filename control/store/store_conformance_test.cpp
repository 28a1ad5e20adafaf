// The store conformance suite: one set of tests run against every store
// through the storage interface alone (the stores and the fixture are in
// store_conformance.h).
#include <climits>
#include <cstdint>
#include <fstream>
#include <set>

#include "store/store_conformance.h"

namespace zurav::store::conformance {
namespace {

// Drives a store through the same calls a program makes (migrate, begin and commit, prepare, bind,
// step) and checks results, error kinds and what is left behind after a failure. Each test gets
// its own empty store and an open db_ from the fixture, so tests share no rows and can run in any
// order. The store starts at schema version 0, so a test that needs tables calls migrate() first.
// Expected failures go through throws_kind(), and several tests then look at the store again, or
// through a second connection, to see that the failure changed nothing.
class StoreConformance : public StoreFixture {};

// --- Schema --------------------------------------------------------------------------

TEST_P(StoreConformance, MigrateCreatesTheSchemaAndARerunChangesNothing) {
  EXPECT_EQ(schema_version(*db_), 0);
  migrate(*db_, {version_1()});
  EXPECT_EQ(schema_version(*db_), 1);
  EXPECT_FALSE(db_->in_transaction());
  add_item(1, "first");

  migrate(*db_, {version_1()});  // would fail on "table exists" if it ran again
  // The version alone would not show that the tables were left as they were; the item added before
  // the rerun must still be there too.
  EXPECT_EQ(schema_version(*db_), 1);
  EXPECT_EQ(count("SELECT count(*) FROM items"), 1);

  // The next version adds a column (existing rows take its default) and a table.
  migrate(*db_, {version_1(), version_2()});
  EXPECT_EQ(schema_version(*db_), 2);
  StatementLease note = db_->prepare("SELECT note FROM items WHERE id = ?");
  // Item 1 was inserted before the note column existed, so the text read here can only come from
  // the column's default.
  note->bind_int(1, 1);
  ASSERT_TRUE(note->step());
  EXPECT_EQ(note->column_text(0), "none");
  EXPECT_TRUE(table_exists("seat_log"));

  // A second connection sees the finished schema.
  auto other = open(scratch_->location(), Options{});
  EXPECT_EQ(schema_version(*other), 2);
}

TEST_P(StoreConformance, ASchemaNewerThanTheProgramIsRefused) {
  migrate(*db_, {version_1(), version_2()});
  std::string message;
  // The store is at version 2 while the list given stops at 1. The refusal must come as an
  // exception and leave the version at 2 with no transaction open, as checked below.
  EXPECT_TRUE(throws_kind(ErrorKind::SchemaTooNew, [&] { migrate(*db_, {version_1()}); },
                          &message));
  EXPECT_EQ(message,
            "the database schema is version 2, newer than this program knows (1); update zurav");
  EXPECT_EQ(schema_version(*db_), 2);
  EXPECT_FALSE(db_->in_transaction());
}

TEST_P(StoreConformance, AFailedMigrationLeavesNothing) {
  Migration broken = version_1();
  // The copy goes in last, behind items, samples and counters, so a store that creates tables in
  // list order has work to undo. Passing push_back an element of the same vector is allowed, even
  // when the vector has to grow.
  broken.tables.push_back(broken.tables.front());  // "items" again: the store refuses it
  std::string message;
  EXPECT_TRUE(throws_kind(ErrorKind::Misuse, [&] { migrate(*db_, {broken}); }, &message));
  EXPECT_NE(message.find("schema version 1"), std::string::npos) << message;
  EXPECT_FALSE(db_->in_transaction());
  EXPECT_EQ(schema_version(*db_), 0);
  // zv_meta is not among the tables of version_1(), yet it must be gone as well: schema_version()
  // has to answer 0 without it.
  for (const char* table : {"items", "samples", "counters", "zv_meta"}) {
    EXPECT_FALSE(table_exists(table)) << table;
  }
  // Nothing is left in the way of the good migration.
  migrate(*db_, {version_1()});
  EXPECT_EQ(schema_version(*db_), 1);
  // The first value is 1 again, so the failed attempt left no used-up item_ids sequence behind.
  EXPECT_EQ(db_->next_sequence_value("item_ids"), 1);
}

TEST_P(StoreConformance, BadSchemaDescriptionsAreRefusedBeforeTouchingTheStore) {
  // Starts from a fresh version_1() on every call and changes only tables[0], the items table.
  // Each case therefore differs from a good schema in one place, and no case inherits the fault of
  // another.
  const auto with_items = [](const std::function<void(TableDef&)>& change) {
    Migration m = version_1();
    change(m.tables[0]);
    return std::vector<Migration>{m};
  };
  const std::vector<std::pair<const char*, std::vector<Migration>>> cases = {
      {"table name with a space", with_items([](TableDef& t) { t.name = "my items"; })},
      {"column name with a quote", with_items([](TableDef& t) { t.columns[1].name = "na'me"; })},
      {"name starting with a digit", with_items([](TableDef& t) { t.name = "1items"; })},
      {"duplicate column", with_items([](TableDef& t) { t.columns.push_back(t.columns[0]); })},
      {"primary key on a missing column",
       with_items([](TableDef& t) { t.primary_key = {"nope"}; })},
      {"index on a missing column",
       with_items([](TableDef& t) { t.indexes[0].columns = {"nope"}; })},
      {"case-insensitive index on two columns",
       with_items([](TableDef& t) { t.indexes[0].columns = {"name", "id"}; })},
      {"case-insensitive index on a number",
       with_items([](TableDef& t) { t.indexes[0].columns = {"id"}; })},
      {"versions not rising", {version_2(), version_1()}},
      {"sequence name with a semicolon",
       [] {
         // The fault is in the sequences, which with_items cannot reach, so this case builds its
         // own migration in a lambda that is called on the spot.
         Migration m = version_1();
         m.sequences.push_back("ids; DROP TABLE items");
         return std::vector<Migration>{m};
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    // All cases run against the same store. Each must leave it at version 0 with no open
    // transaction, or the next case would not start from an empty store.
    EXPECT_TRUE(throws_kind(ErrorKind::Misuse, [&] { migrate(*db_, c.second); }));
    EXPECT_FALSE(db_->in_transaction());
    EXPECT_EQ(schema_version(*db_), 0);
    EXPECT_FALSE(table_exists("items"));
  }
}

// --- Transactions --------------------------------------------------------------------

TEST_P(StoreConformance, RollbackLeavesNothingAndCommitKeepsEverything) {
  migrate(*db_, {version_1()});
  db_->begin();
  EXPECT_TRUE(db_->in_transaction());
  add_item(1, "rolled back");
  db_->rollback();
  EXPECT_FALSE(db_->in_transaction());
  EXPECT_EQ(count("SELECT count(*) FROM items"), 0);
  // run_seat() in the concurrency test depends on this: it calls rollback() after any StoreError,
  // even when begin() itself gave up busy and no transaction was opened.
  db_->rollback();  // without a transaction: ignored

  db_->begin();
  add_item(2, "kept");
  db_->commit();
  EXPECT_FALSE(db_->in_transaction());
  // Reading through another connection shows that the commit reached the store and not just the
  // state of the connection that wrote it.
  auto other = open(scratch_->location(), Options{});
  StatementLease read = other->prepare("SELECT name FROM items WHERE id = ?");
  read->bind_int(1, 2);
  ASSERT_TRUE(read->step());
  EXPECT_EQ(read->column_text(0), "kept");

  // Unlike rollback(), commit() without a transaction is an error, because the caller believes
  // work was kept.
  EXPECT_TRUE(throws_kind(ErrorKind::Misuse, [&] { db_->commit(); }));
}

// --- Values -----------------------------------------------------------------------------

TEST_P(StoreConformance, BoundValuesRoundTripExactly) {
  migrate(*db_, {version_1()});
  std::string long_text;
  for (int i = 0; long_text.size() < 100000; ++i) long_text += "line " + std::to_string(i) + "; ";
  const std::vector<std::string> texts = {
      "",
      "O'Brien said \"hello\" ''",
      "100% of _all_ %% and %s",
      "back\\slash \\\\ \\n \\0 \\' end\\",
      "Müller 日本語 🙂 Ωμέγα",
      "'; DROP TABLE samples; --",
      "SELECT * FROM zv_meta WHERE 1 = 1 OR key = ?",
      "$1 $$dollar$$ :name @p ?1",
      "tab\tnew\nline\rcr",
      long_text,
  };
  std::vector<uint8_t> all_bytes(256);
  for (int i = 0; i < 256; ++i) all_bytes[i] = static_cast<uint8_t>(i);
  // The empty blob is a case of its own: data() of an empty vector may be null, yet the value must
  // come back as an empty blob and not as NULL.
  const std::vector<std::vector<uint8_t>> blobs = {{}, {0, 0, 0}, {0, 'a', 0, 0xff}, all_bytes};
  // The last value, 9007199254740993, has no exact double, so it would come back changed if
  // integers passed through floating point on the way.
  const std::vector<int64_t> ints = {INT64_MIN, INT64_MAX, 0, -1, (int64_t{1} << 53) + 1};
  // 0.1 and 1/3 need all 17 significant digits if a store sends them as decimal text. The two tiny
  // values are the smallest normal and the smallest subnormal double, which a careless conversion
  // turns into 0. The comparison below is exact, with no tolerance.
  const std::vector<double> doubles = {0.0, 0.1, 1.0 / 3.0, -2.5, 1e308, 2.2250738585072014e-308,
                                       4.9406564584124654e-324, 123456789.125};

  StatementLease insert = db_->prepare("INSERT INTO samples (id, t, i, d, b) VALUES (?, ?, ?, ?, ?)");
  // The longest list sets the row count and the shorter ones wrap around. With 10 texts, 4 blobs,
  // 5 integers and 8 doubles there are 10 rows, and row 7 holds texts[7], blobs[3], ints[2] and
  // doubles[7].
  const std::size_t rows = std::max({texts.size(), blobs.size(), ints.size(), doubles.size()});
  for (std::size_t row = 0; row < rows; ++row) {
    insert->bind_int(1, static_cast<int64_t>(row));
    insert->bind_text(2, texts[row % texts.size()]);
    insert->bind_int(3, ints[row % ints.size()]);
    insert->bind_double(4, doubles[row % doubles.size()]);
    const auto& blob = blobs[row % blobs.size()];
    insert->bind_blob(5, blob.data(), blob.size());
    EXPECT_FALSE(insert->step());
    // The statement is run again with new values, so it is reset after every step. The last reset
    // also readies it for the NULL row below.
    insert->reset();
  }
  // Id 1000 lies well outside the ids 0 to 9 used above. Every column but the id is bound to NULL
  // here, and all of them allow it.
  insert->bind_int(1, 1000);
  for (int column = 2; column <= 5; ++column) insert->bind_null(column);
  EXPECT_FALSE(insert->step());

  StatementLease read = db_->prepare("SELECT t, i, d, b FROM samples WHERE id = ?");
  for (std::size_t row = 0; row < rows; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    read->bind_int(1, static_cast<int64_t>(row));
    ASSERT_TRUE(read->step());
    ASSERT_EQ(read->column_count(), 4);
    // Row 0 holds both the empty text and the empty blob, so this is where a store that confuses
    // empty with NULL would fail.
    for (int column = 0; column < 4; ++column) EXPECT_FALSE(read->column_is_null(column));
    EXPECT_EQ(read->column_text(0), texts[row % texts.size()]);
    EXPECT_EQ(read->column_int(1), ints[row % ints.size()]);
    EXPECT_EQ(read->column_double(2), doubles[row % doubles.size()]);
    EXPECT_EQ(read->column_blob(3), blobs[row % blobs.size()]);
    EXPECT_FALSE(read->step());
    read->reset();
  }
  read->bind_int(1, 1000);
  ASSERT_TRUE(read->step());
  for (int column = 0; column < 4; ++column) EXPECT_TRUE(read->column_is_null(column)) << column;

  // A bound text matches only its exact stored self.
  StatementLease find = db_->prepare("SELECT id FROM samples WHERE t = ? ORDER BY id");
  // The texts are all different and there are as many rows as texts, so texts[i] was stored under
  // id i. The NULL row never matches, since t = ? is not true for NULL.
  for (std::size_t i = 0; i < texts.size(); ++i) {
    find->bind_text(1, texts[i]);
    ASSERT_TRUE(find->step()) << texts[i].substr(0, 40);
    EXPECT_EQ(find->column_int(0), static_cast<int64_t>(i));
    find->reset();
  }
  EXPECT_EQ(count("SELECT count(*) FROM samples"), static_cast<int64_t>(rows) + 1);
}

TEST_P(StoreConformance, RowsChangedCountsTheLastStatement) {
  migrate(*db_, {version_1()});
  for (int id = 1; id <= 3; ++id) add_item(id, "item " + std::to_string(id));
  StatementLease update = db_->prepare("UPDATE items SET score = ? WHERE id >= ?");
  update->bind_double(1, 1.5);
  update->bind_int(2, 2);
  EXPECT_FALSE(update->step());
  EXPECT_EQ(update->rows_changed(), 2);
  StatementLease none = db_->prepare("DELETE FROM items WHERE id > ?");
  none->bind_int(1, 100);
  EXPECT_FALSE(none->step());
  // The count belongs to this statement: matching nothing gives 0, not the 2 left from the update
  // of items 2 and 3.
  EXPECT_EQ(none->rows_changed(), 0);
}

// --- Statement cache -----------------------------------------------------------------------

TEST_P(StoreConformance, StatementsAreReusedAndANestedLeaseGetsItsOwnCopy) {
  migrate(*db_, {version_1()});
  for (int id = 1; id <= 3; ++id) add_item(id, "item " + std::to_string(id));
  const std::string sql = "SELECT id FROM items ORDER BY id";

  // These addresses outlive the leases they come from. They are only compared, never followed, to
  // tell which cached copy a later lease received.
  Statement* first = nullptr;
  Statement* second = nullptr;
  {
    StatementLease outer = db_->prepare(sql);
    first = &*outer;
    ASSERT_TRUE(outer->step());
    EXPECT_EQ(outer->column_int(0), 1);
    {
      StatementLease inner = db_->prepare(sql);
      second = &*inner;
      // The outer lease is still out and standing on row 1. Handing out the same statement again
      // would move or restart its iteration, so the inner lease must get another one.
      EXPECT_NE(second, first);
      std::vector<int64_t> ids;
      while (inner->step()) ids.push_back(inner->column_int(0));
      EXPECT_EQ(ids, (std::vector<int64_t>{1, 2, 3}));
    }
    // The outer iteration went on undisturbed.
    ASSERT_TRUE(outer->step());
    EXPECT_EQ(outer->column_int(0), 2);
    ASSERT_TRUE(outer->step());
    EXPECT_EQ(outer->column_int(0), 3);
    EXPECT_FALSE(outer->step());
  }
  // Both copies are back in the cache: the same SQL gets one of them, reset.
  for (int round = 0; round < 3; ++round) {
    // The lease ends with each round while its statement is still on the first row. Reading 1 in
    // every round shows that the statement was reset on the way back to the cache.
    StatementLease again = db_->prepare(sql);
    EXPECT_TRUE(&*again == first || &*again == second);
    ASSERT_TRUE(again->step());
    EXPECT_EQ(again->column_int(0), 1);
  }

  // A returned statement comes back with its bindings cleared.
  {
    StatementLease bound = db_->prepare("SELECT name FROM items WHERE id = ?");
    bound->bind_int(1, 2);
    ASSERT_TRUE(bound->step());
  }
  {
    StatementLease unbound = db_->prepare("SELECT name FROM items WHERE id = ?");
    // A binding left over from the block above would find item 2. With no value bound, the
    // comparison matches no row.
    EXPECT_FALSE(unbound->step());
  }

  // A moved lease hands its statement on; replacing a lease gives back the old one.
  StatementLease a = db_->prepare(sql);
  Statement* held = &*a;
  StatementLease b = std::move(a);
  EXPECT_FALSE(a);
  EXPECT_EQ(&*b, held);
  // The assignment ends b's hold on the statement it took over from a, which frees that copy for
  // the next lease of the same SQL.
  b = db_->prepare("SELECT count(*) FROM items");
  StatementLease c = db_->prepare(sql);
  EXPECT_TRUE(&*c == first || &*c == second);
  ASSERT_TRUE(c->step());
  EXPECT_EQ(c->column_int(0), 1);

  // Dropping the cache while leases are out leaves them working.
  db_->clear_statement_cache();
  ASSERT_TRUE(c->step());
  EXPECT_EQ(c->column_int(0), 2);
  ASSERT_TRUE(b->step());
  EXPECT_EQ(b->column_int(0), 3);
}

// --- Case-insensitive comparison ---------------------------------------------------------

TEST_P(StoreConformance, CaseInsensitiveEqualityFoldsBeyondAscii) {
  migrate(*db_, {version_1()});
  add_item(1, "Müller");
  add_item(2, "École");
  // The dialect's fragment brings its own parameter, which is the one filled by bind_text(1,
  // probe) below.
  const std::string sql =
      "SELECT id FROM items WHERE " + db_->dialect().ci_equals("name") + " ORDER BY id";
  // An id of 0 means no match. Case is folded for accented letters too, but the accent itself
  // counts: MÜLLER finds item 1 while Muller finds nothing.
  const std::vector<std::pair<std::string, int64_t>> cases = {
      {"Müller", 1}, {"MÜLLER", 1}, {"müller", 1}, {"mÜLLER", 1},
      {"ÉCOLE", 2},  {"école", 2},  {"Muller", 0}, {"Ecole", 0},
  };
  for (const auto& [probe, id] : cases) {
    SCOPED_TRACE(probe);
    StatementLease find = db_->prepare(sql);
    find->bind_text(1, probe);
    if (id == 0) {
      EXPECT_FALSE(find->step());
    } else {
      ASSERT_TRUE(find->step());
      EXPECT_EQ(find->column_int(0), id);
      EXPECT_FALSE(find->step());
    }
  }
  // The unique case-insensitive index holds the same comparison.
  EXPECT_TRUE(throws_kind(ErrorKind::Constraint, [&] { add_item(3, "MÜLLER"); }));
}

// --- Sequences ------------------------------------------------------------------------------

TEST_P(StoreConformance, SequenceValuesRiseAndAreUnique) {
  migrate(*db_, {version_1()});
  std::set<int64_t> seen;
  int64_t previous = 0;
  for (int i = 0; i < 200; ++i) {
    const int64_t value = db_->next_sequence_value("item_ids");
    // Values must rise but need not be consecutive, so callers may not count on a sequence without
    // gaps. Starting from previous = 0 also makes the first value at least 1.
    EXPECT_GT(value, previous);
    EXPECT_TRUE(seen.insert(value).second);
    previous = value;
  }
  // Sequences are independent, and a second connection continues the same one.
  EXPECT_EQ(db_->next_sequence_value("other_ids"), 1);
  auto other = open(scratch_->location(), Options{});
  EXPECT_GT(other->next_sequence_value("item_ids"), previous);

  std::string message;
  EXPECT_TRUE(throws_kind(ErrorKind::Misuse, [&] { db_->next_sequence_value("no_such"); },
                          &message));
  EXPECT_NE(message.find("no_such"), std::string::npos) << message;
}

// --- Errors ----------------------------------------------------------------------------------

TEST_P(StoreConformance, ConstraintViolationsAreConstraintErrors) {
  migrate(*db_, {version_1()});
  db_->exec("CREATE TABLE parent (id INTEGER PRIMARY KEY)");
  // The test schema has no foreign keys, so these two tables supply one. SQLite by default
  // enforces them only on a connection that turns them on, so the last case also depends on how
  // open() sets up the connection.
  db_->exec("CREATE TABLE child (parent_id INTEGER REFERENCES parent (id))");
  // The duplicate in the first case uses the same id but another name, so it breaks the primary
  // key and not the unique index on name.
  add_item(1, "one");
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"duplicate primary key", [&] { add_item(1, "again"); }},
      {"NULL in a NOT NULL column",
       [&] {
         StatementLease s = db_->prepare("INSERT INTO items (id, name) VALUES (?, ?)");
         s->bind_int(1, 2);
         s->bind_null(2);
         s->step();
       }},
      {"missing foreign key", [&] { db_->exec("INSERT INTO child (parent_id) VALUES (99)"); }},
  };
  for (const auto& [what, action] : cases) {
    SCOPED_TRACE(what);
    std::string message;
    EXPECT_TRUE(throws_kind(ErrorKind::Constraint, action, &message));
    EXPECT_FALSE(message.empty());
  }
  // The connection goes on working.
  EXPECT_EQ(count("SELECT count(*) FROM items"), 1);
  EXPECT_TRUE(db_->alive());
}

TEST_P(StoreConformance, ProgrammingErrorsAreMisuse) {
  migrate(*db_, {version_1()});
  // Parameters count from 1 and columns from 0, so for SELECT ? both 0 and 2 are out of range, and
  // for SELECT 1 column 1 is. The unknown table case covers prepare and step together, so a store
  // may report the error at either point.
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"bad SQL", [&] { db_->prepare("SELEC 1"); }},
      {"unknown table", [&] { db_->prepare("SELECT * FROM no_such_table")->step(); }},
      {"parameter 0", [&] { db_->prepare("SELECT ?")->bind_int(0, 1); }},
      {"parameter past the last", [&] { db_->prepare("SELECT ?")->bind_int(2, 1); }},
      {"column without a row", [&] { db_->prepare("SELECT 1")->column_int(0); }},
      {"column past the last",
       [&] {
         StatementLease s = db_->prepare("SELECT 1");
         s->step();
         s->column_int(1);
       }},
      {"nested begin",
       [&] {
         db_->begin();
         try {
           db_->begin();
         } catch (...) {
           // The refused inner begin() leaves the outer transaction open. It is ended here before
           // the error goes on to throws_kind(), or the connection would still be in a transaction
           // after the loop.
           db_->rollback();
           throw;
         }
         // Reached only when the second begin() did not throw. The case then fails, but without
         // leaving a transaction open.
         db_->rollback();
       }},
  };
  for (const auto& [what, action] : cases) {
    SCOPED_TRACE(what);
    EXPECT_TRUE(throws_kind(ErrorKind::Misuse, action));
  }
  EXPECT_FALSE(db_->in_transaction());
  EXPECT_TRUE(db_->alive());
}

TEST_P(StoreConformance, OpeningSomethingThatIsNotAStoreNamesIt) {
  if (!GetParam().file_based) GTEST_SKIP() << GetParam().name << " is not a file";
  const std::string folder = scratch_->folder();
  const std::string not_a_database = folder + "/notes.txt";
  {
    // The block closes the stream, so all 2048 bytes are in the file before it is opened as a
    // store. That is longer than SQLite's 100-byte file header, so the content is refused for what
    // it says and not for being too short.
    std::ofstream out(not_a_database);
    for (int i = 0; i < 64; ++i) out << "these are notes, not a database\n";
  }
  Options no_create;  // the default: an open never creates a file
  const struct {
    std::string path;
    Options options;
    ErrorKind kind;
    const char* says;
  } cases[] = {
      {folder + "/no/such/folder/store.db", Options{}, ErrorKind::CannotOpen, "does not exist"},
      {folder + "/absent.db", no_create, ErrorKind::CannotOpen, "does not exist"},
      {not_a_database, Options{}, ErrorKind::NotADatabase, "not a database"},
      {folder, Options{}, ErrorKind::CannotOpen, "folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string message;
    EXPECT_TRUE(throws_kind(c.kind, [&] { open(c.path, c.options); }, &message));
    // The message must name the path as well as the reason, so that a user can tell which file was
    // meant.
    EXPECT_NE(message.find(c.path), std::string::npos) << message;
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
  }
  // The failed open of absent.db above must not have created the file as a side effect.
  EXPECT_FALSE(std::filesystem::exists(folder + "/absent.db"));
}

// Every test above runs once for each store in all_stores(), with store_name() supplying the end
// of the test's name. The PostgreSQL runs are skipped in SetUp() when ZURAV_TEST_PG_URI is unset
// or empty.
INSTANTIATE_TEST_SUITE_P(Stores, StoreConformance, all_stores(), store_name);

}  // namespace
}  // namespace zurav::store::conformance
