// The main control's document readers against the raw engine doing the same
// work in the same run, on a temporary SQLite site:
//  - DB_GetHighestDesignRev over a design of 200 revisions, against one
//    prepared select of the revisions of the name in the resource, the
//    largest kept;
//  - DB_GetLayoutUserFields of a layout with 50 values (fields without a
//    unit, their definitions given by the caller, and read from the site with
//    the user-field cache on), against one prepared select of the layout's
//    values copied with memcpy into a new linked list of the same records.
// The raw engine is opened as the store opens it (raw_sqlite.h).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "ratio_reporter.h"
#include "raw_sqlite.h"
#include "support/site_fixture.h"
#include "zurav/zurav.h"

namespace {

constexpr int kRevisions = 200;
constexpr int kValues = 50;
constexpr const char* kDesign = "Box";
constexpr const char* kLayout = "Sheet";
constexpr int32_t kResource = 1;
constexpr int32_t kRevision = 1;

struct Site {
  std::unique_ptr<zurav::testing::TempSite> site;
  sqlite3* raw = nullptr;
  UserFieldDBEnt* definitions = nullptr;
};

Site* g_site = nullptr;

void exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
}

Site& site() {
  if (g_site != nullptr) return *g_site;
  g_site = new Site;
  g_site->site = std::make_unique<zurav::testing::TempSite>("sqlite");
  DB_LoadDataBaseDll(true);
  g_site->raw = zurav::bench::open_raw_sqlite(g_site->site->database());
  // The design's revisions, written as rows (the library has no writer of
  // design rows of its own here).
  exec(g_site->raw, "BEGIN");
  sqlite3_stmt* add = nullptr;
  sqlite3_prepare_v2(g_site->raw,
                     "INSERT INTO zv_design (id, name, name_folded, resource_id, revision) "
                     "VALUES (?, 'Box', 'box', ?, ?)",
                     -1, &add, nullptr);
  for (int i = 1; i <= kRevisions; ++i) {
    sqlite3_bind_int(add, 1, i);
    sqlite3_bind_int(add, 2, kResource);
    sqlite3_bind_int(add, 3, i);
    if (sqlite3_step(add) != SQLITE_DONE) std::abort();
    sqlite3_reset(add);
  }
  sqlite3_finalize(add);
  exec(g_site->raw, "COMMIT");

  // The layout and its values, through the exports.
  LayoutDBEnt layout;
  DB_InitLayoutEnt(&layout);
  std::snprintf(layout.name, sizeof layout.name, "%s", kLayout);
  layout.resourceId = kResource;
  layout.revNum = kRevision;
  if (DB_SetLayoutEntity(1, 0, &layout) != 0) std::abort();
  UserFieldDataDBEnt* values = nullptr;
  UserFieldDBEnt** definition = &g_site->definitions;
  UserFieldDataDBEnt** tail = &values;
  for (int i = 1; i <= kValues; ++i) {
    UserFieldDBEnt f;
    DB_InitUserFieldEnt(&f);
    f.id = i;
    f.type = USER_FIELD_LAYOUT;
    std::snprintf(f.description, sizeof f.description, "Field %d", i);
    DB_AddNewUserfield(&f);
    DB_NewUserFieldEnt(definition);
    DB_CopyUserFieldEnt(&f, *definition);
    definition = &(*definition)->next;
    DB_NewUserFieldDataEnt(tail);
    (*tail)->userFieldId = i;
    std::snprintf((*tail)->value, sizeof (*tail)->value, "value of field %d", i);
    tail = &(*tail)->next;
  }
  if (DB_SetLayoutUserFields(kLayout, kResource, kRevision, 1, 0, values) != 0) std::abort();
  DB_FreeUserFieldDataEntList(values);
  return *g_site;
}

void BM_raw_highest_revision(benchmark::State& state) {
  Site& s = site();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(s.raw,
                     "SELECT revision FROM zv_design WHERE name_folded = ? AND resource_id = ? "
                     "ORDER BY resource_id, revision",
                     -1, &st, nullptr);
  for (auto _ : state) {
    sqlite3_bind_text(st, 1, "box", 3, SQLITE_STATIC);
    sqlite3_bind_int(st, 2, kResource);
    int32_t highest = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      const int32_t rev = sqlite3_column_int(st, 0);
      if (rev > highest) highest = rev;
    }
    sqlite3_reset(st);
    if (highest != kRevisions) state.SkipWithError("wrong revision");
    benchmark::DoNotOptimize(highest);
  }
  sqlite3_finalize(st);
}

void BM_DB_GetHighestDesignRev(benchmark::State& state) {
  site();
  for (auto _ : state) {
    int32_t highest = 0;
    if (DB_GetHighestDesignRev(kDesign, kResource, &highest) != 0 || highest != kRevisions) {
      state.SkipWithError("wrong revision");
    }
    benchmark::DoNotOptimize(highest);
  }
}

void BM_raw_layout_user_fields(benchmark::State& state) {
  Site& s = site();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(s.raw,
                     "SELECT u.field_id, u.value FROM zv_layout l JOIN zv_layout_user_field u "
                     "ON u.layout_id = l.id WHERE l.name_folded = ? AND l.resource_id = ? AND "
                     "l.revision = ? ORDER BY u.field_id",
                     -1, &st, nullptr);
  for (auto _ : state) {
    sqlite3_bind_text(st, 1, "sheet", 5, SQLITE_STATIC);
    sqlite3_bind_int(st, 2, kResource);
    sqlite3_bind_int(st, 3, kRevision);
    UserFieldDataDBEnt* head = nullptr;
    UserFieldDataDBEnt** tail = &head;
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      auto* rec = static_cast<UserFieldDataDBEnt*>(std::malloc(sizeof(UserFieldDataDBEnt)));
      std::memset(rec, 0, sizeof *rec);
      rec->userFieldId = sqlite3_column_int(st, 0);
      zurav::bench::copy_text(st, 1, rec->value, sizeof rec->value);
      *tail = rec;
      tail = &rec->next;
      ++rows;
    }
    sqlite3_reset(st);
    if (rows != kValues) state.SkipWithError("wrong rows");
    benchmark::DoNotOptimize(head);
    while (head != nullptr) {
      UserFieldDataDBEnt* next = head->next;
      std::free(head);
      head = next;
    }
  }
  sqlite3_finalize(st);
}

void read_layout_values(benchmark::State& state, UserFieldDBEnt* definitions) {
  for (auto _ : state) {
    UserFieldDataDBEnt* values = nullptr;
    if (DB_GetLayoutUserFields(kLayout, kResource, kRevision, 0, definitions, &values) != 0) {
      state.SkipWithError("read failed");
    }
    benchmark::DoNotOptimize(values);
    DB_FreeUserFieldDataEntList(values);
  }
}

void BM_DB_GetLayoutUserFields(benchmark::State& state) {
  read_layout_values(state, site().definitions);
}

void BM_DB_GetLayoutUserFields_site_definitions_cached(benchmark::State& state) {
  site();
  DB_SetCache(DB_CACHE_ON, DB_CACHE_ALL);
  read_layout_values(state, nullptr);
  DB_SetCache(DB_CACHE_OFF, DB_CACHE_ALL);
}

BENCHMARK(BM_raw_highest_revision);
BENCHMARK(BM_DB_GetHighestDesignRev);
BENCHMARK(BM_raw_layout_user_fields);
BENCHMARK(BM_DB_GetLayoutUserFields);
BENCHMARK(BM_DB_GetLayoutUserFields_site_definitions_cached);

}  // namespace

int main(int argc, char** argv) {
  const int rc = zurav::bench::run_with_ratios(
      argc, argv,
      {{"BM_DB_GetHighestDesignRev", "BM_raw_highest_revision"},
       {"BM_DB_GetLayoutUserFields", "BM_raw_layout_user_fields"},
       {"BM_DB_GetLayoutUserFields_site_definitions_cached", "BM_raw_layout_user_fields"}});
  if (g_site != nullptr) {
    DB_FreeUserFieldEntList(g_site->definitions);
    sqlite3_close(g_site->raw);
    DB_UnLoadDataBaseDll(true);
    delete g_site;  // removes the temporary site
  }
  return rc;
}
