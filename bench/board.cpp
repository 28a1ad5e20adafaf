// A 45-column class (IBenchBoard, board_class.h) through the whole automation
// round trip against the raw engine in the same run: a row by key, and a list
// of 10,000 rows, read into the same 45-field records.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "board_class.h"
#include "ratio_reporter.h"
#include "support/site_fixture.h"
#include "zurav/zurav.h"

namespace {

using zurav::bench::board::BoardRecord;
namespace board = zurav::bench::board;

// Rows get the ids 1 to kBoards without gaps. The key cycling and the list size checks below
// depend on that, so the seeding, the cycling and the checks must change together.
constexpr int kBoards = 10000;

struct Site {
  std::unique_ptr<zurav::testing::TempSite> site;
  sqlite3* raw = nullptr;
};
Site* g_site = nullptr;

// Builds and seeds the site on the first call and hands out the same one afterwards. Each
// benchmark calls it before its timed loop, so the seeding is never measured.
Site& site() {
  if (g_site != nullptr) return *g_site;
  auto* made = new Site;
  made->site = std::make_unique<zurav::testing::TempSite>("sqlite");
  board::register_board_class();
  {
    // A first operation reads the site's settings and makes the schema.
    zurav::frame::Operation op(board::kBoard.cls);
    board::create_board_table();
  }
  // Opened once the table exists, because the INSERT prepared next cannot compile against a
  // missing table.
  made->raw = zurav::bench::open_raw_sqlite(made->site->database());
  std::string marks;
  // Makes "?, ?, ..." with 45 marks, one for each name in kBoardColumns.
  for (int i = 0; i < 45; ++i) marks += i == 0 ? "?" : ", ?";
  const std::string sql = std::string("INSERT INTO zv_bench_board (") + board::kBoardColumns +
                          ") VALUES (" + marks + ")";
  sqlite3_stmt* add = nullptr;
  sqlite3_prepare_v2(made->raw, sql.c_str(), -1, &add, nullptr);
  // One transaction around all the inserts spares SQLite a commit for each of the 10,000 rows.
  sqlite3_exec(made->raw, "BEGIN", nullptr, nullptr, nullptr);
  // The sizes of t0 to t13 in BoardRecord, terminator included; they must stay in step with that
  // struct.
  const int caps[14] = {21, 31, 41, 51, 21, 31, 41, 51, 11, 16, 21, 26, 31, 61};
  for (int r = 1; r <= kBoards; ++r) {
    int col = 1;
    sqlite3_bind_int(add, col++, r);
    // Quarter steps are exact in a float, so these values survive the trip through the 8-byte
    // column: row 3, i = 2 gives 2.75.
    for (int i = 0; i < 10; ++i) sqlite3_bind_double(add, col++, r * 0.25f + i);
    for (int i = 0; i < 10; ++i) sqlite3_bind_double(add, col++, r * 1.5 + i / 3.0);
    for (int i = 0; i < 10; ++i) sqlite3_bind_int(add, col++, r * 10 + i);
    for (int i = 0; i < 14; ++i) {
      char text[64];
      std::snprintf(text, sizeof text, "Board %d text %d of the grade", r, i);
      // Cuts the text to what its field can hold, at most 40 characters. For t8, with a size of
      // 11, row 1 stores "Board 1 te", which is 10 characters plus the terminator.
      text[caps[i] - 1 < 40 ? caps[i] - 1 : 40] = '\0';
      // SQLITE_TRANSIENT makes SQLite take its own copy; the buffer is gone before the step runs.
      sqlite3_bind_text(add, col++, text, -1, SQLITE_TRANSIENT);
    }
    if (sqlite3_step(add) != SQLITE_DONE) std::abort();
    sqlite3_reset(add);
  }
  sqlite3_finalize(add);
  sqlite3_exec(made->raw, "COMMIT", nullptr, nullptr, nullptr);
  g_site = made;
  return *g_site;
}

void BM_board_raw_point_select(benchmark::State& state) {
  Site& s = site();
  const std::string sql =
      std::string("SELECT ") + board::kBoardColumns + " FROM zv_bench_board WHERE id = ?";
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(s.raw, sql.c_str(), -1, &st, nullptr);
  BoardRecord rec{};
  int key = 1;
  for (auto _ : state) {
    sqlite3_bind_int(st, 1, key);
    if (sqlite3_step(st) != SQLITE_ROW) state.SkipWithError("no row");
    board::read_raw_board(st, rec);
    benchmark::DoNotOptimize(rec);
    sqlite3_reset(st);
    // Walks the keys 1 to 10000 and wraps: 9999 gives 10000, and 10000 gives 1.
    key = key % kBoards + 1;
  }
  sqlite3_finalize(st);
}

void BM_board_get_by_key(benchmark::State& state) {
  site();
  BoardRecord rec{};
  int key = 1;
  for (auto _ : state) {
    // The record carries the key in: id is the one field mapped by kKeySteps.
    rec.id = key;
    if (!zurav::frame::get_by_key(board::kBoard, &rec)) state.SkipWithError("no row");
    benchmark::DoNotOptimize(rec);
    key = key % kBoards + 1;
  }
}

void free_board(BoardRecord* r) { delete r; }

void BM_board_raw_scan(benchmark::State& state) {
  Site& s = site();
  const std::string sql =
      std::string("SELECT ") + board::kBoardColumns + " FROM zv_bench_board ORDER BY id";
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(s.raw, sql.c_str(), -1, &st, nullptr);
  for (auto _ : state) {
    std::vector<BoardRecord*> list;
    while (sqlite3_step(st) == SQLITE_ROW) {
      // One heap record per row, as in BM_board_list, so both sides pay for the same allocations.
      auto* rec = new BoardRecord();
      board::read_raw_board(st, *rec);
      list.push_back(rec);
    }
    sqlite3_reset(st);
    if (list.size() != kBoards) state.SkipWithError("short scan");
    for (BoardRecord* r : list) free_board(r);
  }
  sqlite3_finalize(st);
}

void BM_board_list(benchmark::State& state) {
  site();
  for (auto _ : state) {
    std::vector<BoardRecord*> list;
    zurav::frame::list_all(board::kBoard, list, &free_board, nullptr,
                           [](BoardRecord*& slot) { slot = new BoardRecord(); });
    if (list.size() != kBoards) state.SkipWithError("short list");
    for (BoardRecord* r : list) free_board(r);
  }
}

BENCHMARK(BM_board_raw_point_select);
BENCHMARK(BM_board_get_by_key);
BENCHMARK(BM_board_raw_scan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_board_list)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const int rc = zurav::bench::run_with_ratios(
      argc, argv,
      {{"BM_board_get_by_key", "BM_board_raw_point_select"},
       {"BM_board_list", "BM_board_raw_scan"}});
  // Still null when a benchmark filter left out everything that calls site(). The raw connection
  // is closed before the temporary site that holds its database is destroyed.
  if (g_site != nullptr) {
    sqlite3_close(g_site->raw);
    delete g_site;
  }
  return rc;
}
