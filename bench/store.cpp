// The storage interface against the raw engines: a point select and a full
// scan of one table, through zurav::store and through sqlite3 / libpq
// directly, with the same SQL in the same run.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "ratio_reporter.h"
#include "control/store/store.h"

namespace {

// Builds one table of 10,000 rows per engine and times a point select and an ordered scan on it,
// once through zurav::store and once through the engine's own C API. Each connection is a
// function-local static made on first use, before the timed loop, so setup stays out of the
// measurements. The store connection creates and fills the table, so the raw connection must come
// after it. PostgreSQL runs only when its URI is set in the environment. At the end main prints
// the store-to-raw ratios and drops the PostgreSQL table.
constexpr int kRows = 10000;
// There is no IF NOT EXISTS, so fill() needs a database without this table: SQLite gets a fresh
// folder, PostgreSQL a DROP beforehand.
const char* kCreate = "CREATE TABLE bench_rows (id INTEGER PRIMARY KEY, name TEXT NOT NULL, city TEXT NOT NULL, value INTEGER NOT NULL)";

// The lambda runs once, so the store and the raw connection get the same file. mkdtemp overwrites
// the X characters in place, which is why folder is a writable array and not a pointer to a
// literal.
std::string sqlite_path() {
  static std::string path = [] {
    char folder[] = "/tmp/zurav-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) std::abort();
    return std::string(folder) + "/bench.db";
  }();
  return path;
}

// Ids run from 1 to kRows without gaps, which the key cycling and the scan counts below rely on.
// Row 100, for example, gets "Company number 100", "City 3" (100 % 97) and value 700. One
// transaction spans all inserts, so the rows are not committed one by one.
void fill(zurav::store::Connection& c) {
  c.exec(kCreate);
  c.begin();
  for (int i = 1; i <= kRows; ++i) {
    auto s = c.prepare("INSERT INTO bench_rows (id, name, city, value) VALUES (?, ?, ?, ?)");
    s->bind_int(1, i);
    s->bind_text(2, "Company number " + std::to_string(i));
    s->bind_text(3, "City " + std::to_string(i % 97));
    s->bind_int(4, i * 7);
    s->step();
  }
  c.commit();
}

zurav::store::Connection& sqlite_store() {
  static std::unique_ptr<zurav::store::Connection> c = [] {
    zurav::store::Options options;
    // The folder is new and holds no database file yet, so the open has to be allowed to create
    // it.
    options.create_if_missing = true;
    auto conn = zurav::store::open(sqlite_path(), options);
    fill(*conn);
    return conn;
  }();
  return *c;
}

sqlite3* raw_sqlite() {
  static sqlite3* db = [] {
    // Must come first: sqlite3_open would otherwise create an empty file, and preparing the
    // selects would find no bench_rows. The raw point benchmark is registered first, so in a full
    // run this call is what builds the table.
    sqlite_store();
    sqlite3* d = nullptr;
    if (sqlite3_open(sqlite_path().c_str(), &d) != SQLITE_OK) std::abort();
    return d;
  }();
  return db;
}

// Both selects return the columns in the same order, so index 1 is the name and index 3 the value
// in every reader below.
const char* kPoint = "SELECT id, name, city, value FROM bench_rows WHERE id = ?";
const char* kScan = "SELECT id, name, city, value FROM bench_rows ORDER BY id";

// The statement is prepared inside the loop, so the time includes whatever prepare costs on each
// lookup; the raw twins prepare once, ahead of their loops.
void StorePointSelect(zurav::store::Connection& c, benchmark::State& state) {
  int64_t key = 1;
  for (auto _ : state) {
    auto s = c.prepare(kPoint);
    s->bind_int(1, key);
    if (!s->step()) state.SkipWithError("no row");
    benchmark::DoNotOptimize(s->column_text(1));
    benchmark::DoNotOptimize(s->column_int(3));
    // Cycles through 1..kRows and never yields 0: 1 becomes 2, and 10000 % 10000 + 1 wraps back to
    // 1.
    key = key % kRows + 1;
  }
}

void StoreScan(zurav::store::Connection& c, benchmark::State& state) {
  for (auto _ : state) {
    auto s = c.prepare(kScan);
    // Counting the rows shows that the whole table was read; a scan that stops early is reported
    // as an error, not as a fast time.
    int64_t n = 0;
    while (s->step()) {
      benchmark::DoNotOptimize(s->column_text(1));
      benchmark::DoNotOptimize(s->column_int(3));
      ++n;
    }
    if (n != kRows) state.SkipWithError("short scan");
  }
}

void BM_sqlite_store_point(benchmark::State& state) { StorePointSelect(sqlite_store(), state); }
void BM_sqlite_raw_point(benchmark::State& state) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(raw_sqlite(), kPoint, -1, &st, nullptr);
  int64_t key = 1;
  for (auto _ : state) {
    sqlite3_bind_int64(st, 1, key);
    if (sqlite3_step(st) != SQLITE_ROW) state.SkipWithError("no row");
    // The pointer from sqlite3_column_text is valid only until the next step or reset, so the text
    // is copied while the row is current.
    benchmark::DoNotOptimize(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
    benchmark::DoNotOptimize(sqlite3_column_int64(st, 3));
    // SQLite refuses to bind to a statement that has been stepped and not reset, so this must
    // precede the next iteration's bind.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    key = key % kRows + 1;
  }
  sqlite3_finalize(st);
}
void BM_sqlite_store_scan(benchmark::State& state) { StoreScan(sqlite_store(), state); }
void BM_sqlite_raw_scan(benchmark::State& state) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(raw_sqlite(), kScan, -1, &st, nullptr);
  for (auto _ : state) {
    int64_t n = 0;
    // The loop ends on any result other than SQLITE_ROW, errors included; the row count after it
    // tells a failed scan from a complete one.
    while (sqlite3_step(st) == SQLITE_ROW) {
      benchmark::DoNotOptimize(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
      benchmark::DoNotOptimize(sqlite3_column_int64(st, 3));
      ++n;
    }
    sqlite3_reset(st);
    if (n != kRows) state.SkipWithError("short scan");
  }
  sqlite3_finalize(st);
}

// PostgreSQL: a table of its own in the database ZURAV_TEST_PG_URI names.
const char* pg_uri() { return std::getenv("ZURAV_TEST_PG_URI"); }

// Returns null when no URI is set, and the static keeps that answer for the rest of the run, so
// callers test the pointer first. The lambda spells out its return type because nullptr and conn
// would deduce different ones.
zurav::store::Connection* pg_store() {
  static std::unique_ptr<zurav::store::Connection> c = []() -> std::unique_ptr<zurav::store::Connection> {
    if (pg_uri() == nullptr) return nullptr;
    auto conn = zurav::store::open(pg_uri(), {});
    // This database outlives the process, so a table left by an interrupted run would make the
    // CREATE in fill() fail.
    conn->exec("DROP TABLE IF EXISTS bench_rows");
    fill(*conn);
    return conn;
  }();
  return c.get();
}

// Call only after pg_store() has returned a connection: the URI must be set, and the server
// resolves bench_rows while preparing.
PGconn* raw_pg() {
  static PGconn* conn = [] {
    PGconn* c = PQconnectdb(pg_uri());
    if (PQstatus(c) != CONNECTION_OK) std::abort();
    // libpq numbers its parameters, so this select is written out with $1 instead of using kPoint;
    // kScan has no parameter and is shared. With no types given, the server infers that of $1 from
    // the id column.
    PQclear(PQprepare(c, "point", "SELECT id, name, city, value FROM bench_rows WHERE id = $1", 0, nullptr));
    PQclear(PQprepare(c, "scan", kScan, 0, nullptr));
    return c;
  }();
  return conn;
}

void BM_pg_store_point(benchmark::State& state) {
  if (pg_store() == nullptr) return state.SkipWithError("ZURAV_TEST_PG_URI is not set");
  StorePointSelect(*pg_store(), state);
}
void BM_pg_raw_point(benchmark::State& state) {
  if (pg_store() == nullptr) return state.SkipWithError("ZURAV_TEST_PG_URI is not set");
  PGconn* c = raw_pg();
  int64_t key = 1;
  for (auto _ : state) {
    // The key travels as text, and values points into k, so k has to live until the call returns.
    const std::string k = std::to_string(key);
    const char* values[1] = {k.c_str()};
    PGresult* r = PQexecPrepared(c, "point", 1, values, nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK || PQntuples(r) != 1) state.SkipWithError("no row");
    benchmark::DoNotOptimize(std::string(PQgetvalue(r, 0, 1)));
    // The last argument of PQexecPrepared, 0, asks for text results, so the integer has to be
    // parsed.
    benchmark::DoNotOptimize(std::strtoll(PQgetvalue(r, 0, 3), nullptr, 10));
    PQclear(r);
    key = key % kRows + 1;
  }
}
void BM_pg_store_scan(benchmark::State& state) {
  if (pg_store() == nullptr) return state.SkipWithError("ZURAV_TEST_PG_URI is not set");
  StoreScan(*pg_store(), state);
}
void BM_pg_raw_scan(benchmark::State& state) {
  if (pg_store() == nullptr) return state.SkipWithError("ZURAV_TEST_PG_URI is not set");
  PGconn* c = raw_pg();
  for (auto _ : state) {
    PGresult* r = PQexecPrepared(c, "scan", 0, nullptr, nullptr, nullptr, 0);
    // The whole result is already in client memory here. A failed query has 0 tuples and so ends
    // as a short scan; n is taken before PQclear frees the result.
    const int n = PQntuples(r);
    for (int i = 0; i < n; ++i) {
      benchmark::DoNotOptimize(std::string(PQgetvalue(r, i, 1)));
      benchmark::DoNotOptimize(std::strtoll(PQgetvalue(r, i, 3), nullptr, 10));
    }
    PQclear(r);
    if (n != kRows) state.SkipWithError("short scan");
  }
}

BENCHMARK(BM_sqlite_raw_point);
BENCHMARK(BM_sqlite_store_point);
BENCHMARK(BM_sqlite_raw_scan);
BENCHMARK(BM_sqlite_store_scan);
BENCHMARK(BM_pg_raw_point);
BENCHMARK(BM_pg_store_point);
BENCHMARK(BM_pg_raw_scan);
BENCHMARK(BM_pg_store_scan);

}  // namespace

int main(int argc, char** argv) {
  // Each pair names the store benchmark first and its raw twin second. The names must equal the
  // function names, or the ratio is printed as not measured.
  const int rc = zurav::bench::run_with_ratios(argc, argv,
                                               {{"BM_sqlite_store_point", "BM_sqlite_raw_point"},
                                                {"BM_sqlite_store_scan", "BM_sqlite_raw_scan"},
                                                {"BM_pg_store_point", "BM_pg_raw_point"},
                                                {"BM_pg_store_scan", "BM_pg_raw_scan"}});
  if (pg_store() != nullptr) pg_store()->exec("DROP TABLE IF EXISTS bench_rows");
  return rc;
}
