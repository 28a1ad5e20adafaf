// The resource operations against the raw engine doing the same work in the
// same run, on temporary SQLite sites:
//  - DB_GetResource answered from the filled resource cache, and from the
//    database, against one prepared sqlite3 point select of the resource row
//    joined with its server, the full path composed with memcpy;
//  - DB_VerifyResource of a path four components below a resource, on a site
//    of 1,000 resources, against the raw indexed lookup of the same path (one
//    prepared select of the resource match key per prefix of the path,
//    longest first, as a fair engine finds the resource that holds a path);
//  - the same with the resource cache filled (the control matches the
//    cached records it is handed first);
//  - the same on a site of 10,000 resources, and there with a path twelve
//    components deeper: the cost follows the depth of the path, not the
//    number of resources.
// The raw engine is opened as the store opens it (raw_sqlite.h).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ratio_reporter.h"
#include "raw_sqlite.h"
#include "support/site_fixture.h"
#include "zurav/zurav.h"

namespace {

constexpr int kResources = 1000;
constexpr int kManyResources = 10000;
constexpr int kPerDepartment = 50;

struct Site {
  std::unique_ptr<zurav::testing::TempSite> site;
  sqlite3* raw = nullptr;
  std::vector<int32_t> ids;
  int count = 0;
};

Site* g_sites[2] = {nullptr, nullptr};

// `count` resources on one server: /srv/bench/deptD/resI.
Site& site_of(int count) {
  Site*& slot = g_sites[count == kResources ? 0 : 1];
  if (slot == nullptr) {
    // One site at a time: the other is dropped first.
    for (Site*& other : g_sites) {
      if (other == nullptr) continue;
      sqlite3_close(other->raw);
      delete other;
      other = nullptr;
    }
    auto* made = new Site;
    made->site = std::make_unique<zurav::testing::TempSite>("sqlite");
    made->count = count;
    ServerDBEnt server;
    DB_InitServerEnt(&server);
    std::snprintf(server.name, sizeof server.name, "bench");
    std::snprintf(server.path, sizeof server.path, "/srv/bench");
    DB_AddNewServer(&server);
    for (int i = 0; i < count; ++i) {
      ResourceDBEnt r;
      DB_InitResourceEnt(&r);
      std::snprintf(r.name, sizeof r.name, "Resource %d", i);
      std::snprintf(r.relPath, sizeof r.relPath, "dept%d/res%d", i / kPerDepartment, i);
      r.serverId = server.id;
      DB_AddNewResource(&r);
      made->ids.push_back(r.id);
    }
    made->raw = zurav::bench::open_raw_sqlite(made->site->database());
    slot = made;
  }
  return *slot;
}

// A path `depth` components below resource `i`.
std::string path_below(int i, int depth) {
  std::string path =
      "/srv/bench/dept" + std::to_string(i / kPerDepartment) + "/res" + std::to_string(i);
  for (int d = 0; d < depth; ++d) path += "/sub" + std::to_string(d);
  return path + "/file.dsn";
}

void cache(dbCache mode) { DB_SetCache(mode, DB_CACHE_ALL); }

void BM_raw_point_select(benchmark::State& state) {
  Site& s = site_of(kResources);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(s.raw,
                     "SELECT r.id, r.name, r.rel_path, s.path, r.server_id, r.active, r.master, "
                     "r.inherit_autonum, s.name FROM zv_resource r JOIN zv_server s "
                     "ON s.id = r.server_id WHERE r.id = ?",
                     -1, &st, nullptr);
  std::size_t i = 0;
  ResourceDBEnt rec;
  DB_InitResourceEnt(&rec);
  for (auto _ : state) {
    sqlite3_bind_int(st, 1, s.ids[i]);
    if (sqlite3_step(st) != SQLITE_ROW) state.SkipWithError("no row");
    rec.id = sqlite3_column_int(st, 0);
    zurav::bench::copy_text(st, 1, rec.name, sizeof rec.name);
    zurav::bench::copy_text(st, 2, rec.relPath, sizeof rec.relPath);
    zurav::bench::copy_text(st, 3, rec.server.path, sizeof rec.server.path);
    rec.serverId = rec.server.id = sqlite3_column_int(st, 4);
    rec.active = sqlite3_column_int(st, 5);
    rec.master = sqlite3_column_int(st, 6);
    rec.inheritAutonum = sqlite3_column_int(st, 7);
    zurav::bench::copy_text(st, 8, rec.server.name, sizeof rec.server.name);
    const std::size_t n = std::strlen(rec.server.path);
    std::memcpy(rec.path, rec.server.path, n);
    rec.path[n] = '/';
    std::memcpy(rec.path + n + 1, rec.relPath, std::strlen(rec.relPath) + 1);
    sqlite3_reset(st);
    benchmark::DoNotOptimize(rec);
    i = (i + 1) % s.ids.size();
  }
  sqlite3_finalize(st);
}

void get_resources(benchmark::State& state) {
  Site& s = site_of(kResources);
  std::size_t i = 0;
  ResourceDBEnt rec;
  DB_InitResourceEnt(&rec);
  for (auto _ : state) {
    rec.id = s.ids[i];
    if (!DB_GetResource(nullptr, &rec)) state.SkipWithError("no row");
    benchmark::DoNotOptimize(rec);
    i = (i + 1) % s.ids.size();
  }
}

void BM_DB_GetResource(benchmark::State& state) {
  cache(DB_CACHE_OFF);
  get_resources(state);
}

void BM_DB_GetResource_cached(benchmark::State& state) {
  site_of(kResources);
  cache(DB_CACHE_ON);
  std::vector<ResourceDBEnt*> all;
  DB_GetAllResources(all, false);  // fills the cache
  DB_FreeResourceEntList(all);
  get_resources(state);
  cache(DB_CACHE_OFF);
}

// The raw lookup of the resource that holds `path`: the match key of each
// prefix of the path, longest first, one prepared indexed select each.
int32_t raw_verify(sqlite3_stmt* st, const std::string& path) {
  std::string key = path;
  while (!key.empty()) {
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const bool row = sqlite3_step(st) == SQLITE_ROW;
    const int32_t id = row ? sqlite3_column_int(st, 0) : 0;
    sqlite3_reset(st);
    if (id > 0) return id;
    const std::size_t cut = key.rfind('/');
    if (cut == std::string::npos || cut == 0) break;
    key.resize(cut);
  }
  return 0;
}

void raw_verify_bench(benchmark::State& state, int count, int depth) {
  Site& s = site_of(count);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(s.raw, "SELECT id FROM zv_resource WHERE match_key = ?", -1, &st, nullptr);
  int i = 0;
  for (auto _ : state) {
    const std::string path = path_below(i, depth);
    if (raw_verify(st, path) != s.ids[static_cast<std::size_t>(i)]) state.SkipWithError("missed");
    i = (i + 7) % s.count;
  }
  sqlite3_finalize(st);
}

void verify_bench(benchmark::State& state, int count, int depth) {
  Site& s = site_of(count);
  cache(DB_CACHE_OFF);
  ResourceDBEnt rec;
  DB_InitResourceEnt(&rec);
  int i = 0;
  for (auto _ : state) {
    const std::string path = path_below(i, depth);
    if (DB_VerifyResource(path.c_str(), &rec, false) != s.ids[static_cast<std::size_t>(i)]) {
      state.SkipWithError("missed");
    }
    i = (i + 7) % s.count;
  }
}

// With the resource cache filled, the lookup hands the control the cached
// records (by reference) and the control matches them first.
void BM_DB_VerifyResource_1000_cached(benchmark::State& state) {
  Site& s = site_of(kResources);
  cache(DB_CACHE_ON);
  std::vector<ResourceDBEnt*> all;
  DB_GetAllResources(all, false);
  DB_FreeResourceEntList(all);
  ResourceDBEnt rec;
  DB_InitResourceEnt(&rec);
  int i = 0;
  for (auto _ : state) {
    const std::string path = path_below(i, 4);
    if (DB_VerifyResource(path.c_str(), &rec, false) != s.ids[static_cast<std::size_t>(i)]) {
      state.SkipWithError("missed");
    }
    i = (i + 7) % s.count;
  }
  cache(DB_CACHE_OFF);
}

void BM_raw_verify_1000(benchmark::State& state) { raw_verify_bench(state, kResources, 4); }
void BM_DB_VerifyResource_1000(benchmark::State& state) { verify_bench(state, kResources, 4); }
void BM_raw_verify_10000(benchmark::State& state) { raw_verify_bench(state, kManyResources, 4); }
void BM_DB_VerifyResource_10000(benchmark::State& state) { verify_bench(state, kManyResources, 4); }
void BM_raw_verify_10000_deep(benchmark::State& state) {
  raw_verify_bench(state, kManyResources, 16);
}
void BM_DB_VerifyResource_10000_deep(benchmark::State& state) {
  verify_bench(state, kManyResources, 16);
}

BENCHMARK(BM_raw_point_select);
BENCHMARK(BM_DB_GetResource);
BENCHMARK(BM_DB_GetResource_cached);
BENCHMARK(BM_raw_verify_1000);
BENCHMARK(BM_DB_VerifyResource_1000);
BENCHMARK(BM_DB_VerifyResource_1000_cached);
BENCHMARK(BM_raw_verify_10000);
BENCHMARK(BM_DB_VerifyResource_10000);
BENCHMARK(BM_raw_verify_10000_deep);
BENCHMARK(BM_DB_VerifyResource_10000_deep);

}  // namespace

int main(int argc, char** argv) {
  const int rc = zurav::bench::run_with_ratios(
      argc, argv,
      {{"BM_DB_GetResource", "BM_raw_point_select"},
       {"BM_DB_GetResource_cached", "BM_raw_point_select"},
       {"BM_DB_GetResource_cached", "BM_DB_GetResource"},
       {"BM_DB_VerifyResource_1000", "BM_raw_verify_1000"},
       {"BM_DB_VerifyResource_1000_cached", "BM_raw_verify_1000"},
       {"BM_DB_VerifyResource_10000", "BM_raw_verify_10000"},
       {"BM_DB_VerifyResource_10000", "BM_DB_VerifyResource_1000"},
       {"BM_DB_VerifyResource_10000_deep", "BM_raw_verify_10000_deep"},
       {"BM_DB_VerifyResource_10000_deep", "BM_DB_VerifyResource_10000"}});
  for (Site*& s : g_sites) {
    if (s == nullptr) continue;
    sqlite3_close(s->raw);
    delete s;  // removes the temporary site
  }
  return rc;
}
