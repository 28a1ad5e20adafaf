// One entity operation through the whole automation round trip against the
// raw engine doing the same lookup in the same run, on a temporary SQLite
// site:
//  - a per-operation login plus one object created, reset and released,
//    against one prepared sqlite3 point select of a company row;
//  - DB_GetCompany by key against the same row read by a prepared sqlite3
//    point select;
//  - DB_GetAllCompanies over 10,000 companies against a raw scan of the
//    same table;
//  - the same over 100,000 companies (a site of its own, made on first use),
//    with the peak resident size of the process as a counter.
// The raw engine is opened as the store opens it and copies texts with
// memcpy (raw_sqlite.h).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "frame/operation.h"
#include "parties/fields.h"
#include "ratio_reporter.h"
#include "raw_sqlite.h"
#include "control/store/store.h"
#include "support/site_fixture.h"
#include "zurav/zurav.h"

namespace {

constexpr int kCompanies = 10000;
constexpr int kManyCompanies = 100000;

struct Site {
  std::unique_ptr<zurav::testing::TempSite> site;
  sqlite3* raw = nullptr;
  std::vector<std::pair<int, int>> keys;
};

Site* g_site = nullptr;
Site* g_many = nullptr;

void add_companies(Site& s, int from, int to) {
  for (int i = from; i < to; ++i) {
    CompanyDBEnt rec;
    DB_InitCompanyEnt(&rec);
    std::snprintf(rec.name, sizeof rec.name, "Carton works %d", i);
    std::snprintf(rec.city, sizeof rec.city, "City %d", i % 97);
    std::snprintf(rec.number, sizeof rec.number, "C-%06d", i);
    DB_AddNewCompany(&rec);
    s.keys.emplace_back(rec.id, rec.pubId);
  }
}

Site& site() {
  if (g_site == nullptr) {
    auto* made = new Site;
    made->site = std::make_unique<zurav::testing::TempSite>("sqlite");
    add_companies(*made, 0, kCompanies);
    made->raw = zurav::bench::open_raw_sqlite(made->site->database());
    g_site = made;
  }
  return *g_site;
}

// The 100,000-company site: the 10,000-company one is dropped first, so that
// only one site is live. Rows are added in one transaction of the raw engine
// (the same columns the library writes), then listed by both.
Site& many() {
  if (g_many == nullptr) {
    if (g_site != nullptr) {
      sqlite3_close(g_site->raw);
      delete g_site;
      g_site = nullptr;
    }
    auto* made = new Site;
    made->site = std::make_unique<zurav::testing::TempSite>("sqlite");
    add_companies(*made, 0, 1);  // the library makes the schema and the key sequence
    {
      // The store's own connection: the schema's indexes use its functions.
      auto store = zurav::store::open(made->site->database(), {});
      store->begin();
      const int first = made->keys.front().first;
      for (int i = 1; i < kManyCompanies; ++i) {
        char name[51], city[31], number[51];
        std::snprintf(name, sizeof name, "Carton works %d", i);
        std::snprintf(city, sizeof city, "City %d", i % 97);
        std::snprintf(number, sizeof number, "C-%06d", i);
        auto add = store->prepare(
            "INSERT INTO zv_company (id, pub_id, number, name, location, addr1, addr2, city, "
            "state, zip, country, phone, fax, category, type) "
            "SELECT id + ?, pub_id, ?, ?, location, addr1, addr2, ?, state, zip, country, phone, "
            "fax, category, type FROM zv_company WHERE id = ?");
        add->bind_int(1, i);
        add->bind_text(2, number);
        add->bind_text(3, name);
        add->bind_text(4, city);
        add->bind_int(5, first);
        add->step();
      }
      store->commit();
    }
    made->raw = zurav::bench::open_raw_sqlite(made->site->database());
    g_many = made;
  }
  return *g_many;
}

double peak_rss_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

const char* kColumns =
    "id, pub_id, name, location, addr1, addr2, city, state, zip, country, phone, fax, type, "
    "category, number";

void read_row(sqlite3_stmt* st, CompanyDBEnt& rec) {
  rec.id = sqlite3_column_int(st, 0);
  rec.pubId = sqlite3_column_int(st, 1);
  auto text = [&](int col, char* field, std::size_t cap) {
    zurav::bench::copy_text(st, col, field, cap);
  };
  text(2, rec.name, sizeof rec.name);
  text(3, rec.location, sizeof rec.location);
  text(4, rec.addr1, sizeof rec.addr1);
  text(5, rec.addr2, sizeof rec.addr2);
  text(6, rec.city, sizeof rec.city);
  text(7, rec.state, sizeof rec.state);
  text(8, rec.zip, sizeof rec.zip);
  text(9, rec.country, sizeof rec.country);
  text(10, rec.phone, sizeof rec.phone);
  text(11, rec.fax, sizeof rec.fax);
  text(12, rec.type, sizeof rec.type);
  rec.category = sqlite3_column_int(st, 13);
  text(14, rec.number, sizeof rec.number);
}

void BM_raw_point_select(benchmark::State& state) {
  Site& s = site();
  const std::string sql = std::string("SELECT ") + kColumns + " FROM zv_company WHERE id = ? AND pub_id = ?";
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(s.raw, sql.c_str(), -1, &st, nullptr);
  std::size_t i = 0;
  CompanyDBEnt rec;
  DB_InitCompanyEnt(&rec);
  for (auto _ : state) {
    sqlite3_bind_int(st, 1, s.keys[i].first);
    sqlite3_bind_int(st, 2, s.keys[i].second);
    if (sqlite3_step(st) != SQLITE_ROW) state.SkipWithError("no row");
    read_row(st, rec);
    benchmark::DoNotOptimize(rec);
    sqlite3_reset(st);
    i = (i + 1) % s.keys.size();
  }
  sqlite3_finalize(st);
}

void BM_login_and_object_round_trip(benchmark::State& state) {
  site();
  for (auto _ : state) {
    zurav::frame::Operation op(zurav::parties::kCompany.cls);
    op.reset();
    op.put_login();
    benchmark::DoNotOptimize(op.object().object());
  }
}

void BM_DB_GetCompany(benchmark::State& state) {
  Site& s = site();
  std::size_t i = 0;
  CompanyDBEnt rec;
  DB_InitCompanyEnt(&rec);
  for (auto _ : state) {
    rec.id = s.keys[i].first;
    rec.pubId = s.keys[i].second;
    if (!DB_GetCompany(&rec)) state.SkipWithError("no row");
    benchmark::DoNotOptimize(rec);
    i = (i + 1) % s.keys.size();
  }
}

void raw_scan(Site& s, int rows, benchmark::State& state) {
  const std::string sql = std::string("SELECT ") + kColumns + " FROM zv_company ORDER BY id, pub_id";
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(s.raw, sql.c_str(), -1, &st, nullptr);
  for (auto _ : state) {
    std::vector<CompanyDBEnt*> list;
    while (sqlite3_step(st) == SQLITE_ROW) {
      CompanyDBEnt* rec = nullptr;
      DB_NewCompanyEnt(rec);
      read_row(st, *rec);
      list.push_back(rec);
    }
    sqlite3_reset(st);
    if (list.size() != static_cast<std::size_t>(rows)) state.SkipWithError("short scan");
    DB_FreeCompanyEntList(list);
  }
  sqlite3_finalize(st);
}

void list_all(int rows, benchmark::State& state) {
  for (auto _ : state) {
    std::vector<CompanyDBEnt*> list;
    DB_GetAllCompanies(list, static_cast<eCompanyRole>(0));
    if (list.size() != static_cast<std::size_t>(rows)) state.SkipWithError("short list");
    DB_FreeCompanyEntList(list);
  }
}

void BM_raw_scan(benchmark::State& state) { raw_scan(site(), kCompanies, state); }
void BM_DB_GetAllCompanies(benchmark::State& state) {
  site();
  list_all(kCompanies, state);
}
void BM_raw_scan_100k(benchmark::State& state) {
  raw_scan(many(), kManyCompanies, state);
  state.counters["peak_rss_MB"] = peak_rss_mb();
}
void BM_DB_GetAllCompanies_100k(benchmark::State& state) {
  many();
  list_all(kManyCompanies, state);
  state.counters["peak_rss_MB"] = peak_rss_mb();
}

BENCHMARK(BM_raw_point_select);
BENCHMARK(BM_login_and_object_round_trip);
BENCHMARK(BM_DB_GetCompany);
BENCHMARK(BM_raw_scan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DB_GetAllCompanies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_raw_scan_100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DB_GetAllCompanies_100k)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const int rc = zurav::bench::run_with_ratios(
      argc, argv,
      {{"BM_login_and_object_round_trip", "BM_raw_point_select"},
       {"BM_DB_GetCompany", "BM_raw_point_select"},
       {"BM_DB_GetAllCompanies", "BM_raw_scan"},
       {"BM_DB_GetAllCompanies_100k", "BM_raw_scan_100k"}});
  for (Site* s : {g_site, g_many}) {
    if (s == nullptr) continue;
    sqlite3_close(s->raw);
    delete s;  // removes the temporary site
  }
  return rc;
}
