// One entity operation through the whole automation round trip against the
// raw engine doing the same lookup in the same run, on a temporary SQLite
// site:
//  - a per-operation login plus one object created, reset and released,
//    against one prepared sqlite3 point select of a company row;
//  - DB_GetCompany by key against the same row read by a prepared sqlite3
//    point select;
//  - DB_GetAllCompanies over 10,000 companies against a raw scan of the
//    same table.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "frame/operation.h"
#include "parties/sequences.h"
#include "ratio_reporter.h"
#include "support/site_fixture.h"
#include "zurav/zurav.h"

namespace {

constexpr int kCompanies = 10000;

struct Site {
  std::unique_ptr<zurav::testing::TempSite> site;
  sqlite3* raw = nullptr;
  std::vector<std::pair<int, int>> keys;
};

Site* g_site = nullptr;

Site& site() {
  if (g_site == nullptr) {
    auto* made = new Site;
    made->site = std::make_unique<zurav::testing::TempSite>("sqlite");
    for (int i = 0; i < kCompanies; ++i) {
      CompanyDBEnt rec;
      DB_InitCompanyEnt(&rec);
      std::snprintf(rec.name, sizeof rec.name, "Carton works %d", i);
      std::snprintf(rec.city, sizeof rec.city, "City %d", i % 97);
      std::snprintf(rec.number, sizeof rec.number, "C-%06d", i);
      DB_AddNewCompany(&rec);
      made->keys.emplace_back(rec.id, rec.pubId);
    }
    if (sqlite3_open(made->site->database().c_str(), &made->raw) != SQLITE_OK) std::abort();
    g_site = made;
  }
  return *g_site;
}

const char* kColumns =
    "id, pub_id, name, location, addr1, addr2, city, state, zip, country, phone, fax, type, "
    "category, number";

void read_row(sqlite3_stmt* st, CompanyDBEnt& rec) {
  rec.id = sqlite3_column_int(st, 0);
  rec.pubId = sqlite3_column_int(st, 1);
  auto text = [&](int col, char* field, std::size_t cap) {
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    std::snprintf(field, cap, "%s", t ? t : "");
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

void BM_raw_scan(benchmark::State& state) {
  Site& s = site();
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
    if (list.size() != kCompanies) state.SkipWithError("short scan");
    DB_FreeCompanyEntList(list);
  }
  sqlite3_finalize(st);
}

void BM_DB_GetAllCompanies(benchmark::State& state) {
  site();
  for (auto _ : state) {
    std::vector<CompanyDBEnt*> list;
    DB_GetAllCompanies(list, static_cast<eCompanyRole>(0));
    if (list.size() != kCompanies) state.SkipWithError("short list");
    DB_FreeCompanyEntList(list);
  }
}

BENCHMARK(BM_raw_point_select);
BENCHMARK(BM_login_and_object_round_trip);
BENCHMARK(BM_DB_GetCompany);
BENCHMARK(BM_raw_scan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DB_GetAllCompanies)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const int rc = zurav::bench::run_with_ratios(
      argc, argv,
      {{"BM_login_and_object_round_trip", "BM_raw_point_select"},
       {"BM_DB_GetCompany", "BM_raw_point_select"},
       {"BM_DB_GetAllCompanies", "BM_raw_scan"}});
  if (g_site != nullptr) {
    sqlite3_close(g_site->raw);
    delete g_site;  // removes the temporary site
  }
  return rc;
}
