// The board catalogue's list, read and tree operations against the raw
// engine doing the same work in the same run, on a temporary SQLite site of
// 10,000 boards (each with two liners and a medium) in 500 folders:
//  - DB_GetAllBoards against a raw scan of the board table into the same
//    records;
//  - DB_GetBoard by id with the cache off against a raw point select;
//  - DB_GetBoardHierarchy cold (cache off: the tree and the board list read
//    each time) against a raw join of the nodes with their rows plus a raw
//    board scan, and cached against cold;
//  - DB_BoardHasDependents for a paper used by every board, over the cached
//    boards (time per call).
// The raw engine is opened as the store opens it and copies texts with
// memcpy (raw_sqlite.h).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ratio_reporter.h"
#include "raw_sqlite.h"
#include "support/site_fixture.h"
#include "zurav/zurav.h"

namespace {

// Counts the paper as well: one paper and 9,999 boards that use it.
constexpr int kBoards = 10000;
constexpr int kFolders = 500;

// What the benchmarks share. ids holds the board ids in the order of creation, with the paper's at
// index 0, and is needed because the library hands out the ids.
struct Site {
  std::unique_ptr<zurav::testing::TempSite> site;
  sqlite3* raw = nullptr;
  std::vector<int32_t> ids;
  BoardDBEnt paper;  // the first liner of every board
};
Site* g_site = nullptr;

// Cuts text that is too long to capacity - 1 characters and always terminates it. Passing the text
// through "%s" keeps a percent sign in it from being read as a format.
void put(char* field, std::size_t capacity, const std::string& text) {
  std::snprintf(field, capacity, "%s", text.c_str());
}

// Seeds once, in the order of the references: the flute, the folders and the paper come before the
// boards, which carry their ids and keys. Later calls return the same site.
Site& site() {
  if (g_site != nullptr) return *g_site;
  auto* made = new Site;
  made->site = std::make_unique<zurav::testing::TempSite>("sqlite");
  BoardFluteDBEnt flute;
  DB_InitBoardFluteEnt(&flute);
  put(flute.code, sizeof flute.code, "B");
  flute.height = 3.0f;
  flute.pitch = 6.5f;
  flute.takeUpFactor = 1.32f;
  DB_AddNewBoardFlute(&flute);
  // The folders stay in memory for the whole seeding because their node keys are needed as parent
  // keys, first by other folders and then by the boards.
  std::vector<BoardFolderDBEnt> folders(kFolders);
  for (int i = 0; i < kFolders; ++i) {
    BoardFolderDBEnt& f = folders[i];
    DB_InitBoardFolderEnt(&f);
    put(f.folderName, sizeof f.folderName, "Folder " + std::to_string(i));
    // The first ten folders get no parent here; the others hang below them by their last digit, so
    // folder 37 goes under folder 7 and each of the ten holds 49. This works because folders 0 to
    // 9 are added first and their node keys are read back from the records.
    if (i >= 10) std::memcpy(f.node.parentKey, folders[i % 10].node.key, sizeof f.node.parentKey);
    DB_AddBoardFolderToHierarchy(&f);
  }
  DB_InitBoardEnt(&made->paper);
  put(made->paper.code, sizeof made->paper.code, "KRAFT");
  put(made->paper.description, sizeof made->paper.description, "Kraft liner 125");
  made->paper.cal = 0.2f;
  DB_AddNewBoard(&made->paper);
  // The id is read from the record after the add, and every board below refers to it.
  made->ids.push_back(made->paper.id);
  // Starts at 1 because the paper is already the first of the kBoards rows.
  for (int i = 1; i < kBoards; ++i) {
    BoardDBEnt b;
    DB_InitBoardEnt(&b);
    put(b.code, sizeof b.code, "B" + std::to_string(i));
    put(b.description, sizeof b.description, "Single wall board number " + std::to_string(i));
    put(b.flute, sizeof b.flute, "B");
    b.cal = 3.0f + static_cast<float>(i % 20) * 0.1f;
    b.basisWeight = 400.0f + static_cast<float>(i % 50);
    b.outClrDiffuse = i;
    put(b.outTexImage, sizeof b.outTexImage, "kraft.png");
    // The paper is used three times in each board, as both liners and as the medium. The
    // dependents benchmark still expects each board once.
    b.liners[0].paperId = made->paper.id;
    b.mediums[0].paperId = made->paper.id;
    b.mediums[0].fluteId = flute.id;
    b.liners[1].paperId = made->paper.id;
    // Spreads the boards over all the folders: board 1234 goes into folder 234.
    std::memcpy(b.node.parentKey, folders[i % kFolders].node.key, sizeof b.node.parentKey);
    DB_AddNewBoard(&b);
    made->ids.push_back(b.id);
  }
  made->raw = zurav::bench::open_raw_sqlite(made->site->database());
  g_site = made;
  return *made;
}

// The 40 columns in the order in which read_board_row takes them. It counts positions and does not
// look at names, so the two must be changed together.
const char* kBoardColumns =
    "id, cal, test_val, il, og, crrv, basis_weight, basis_cost, code, description, flute, "
    "test_code, liner1, medium1, liner2, medium2, liner3a, liner3b, medium3, liner4, medium4, "
    "liner5, weight_per_area, cost_per_area, transparency, out_clr_diffuse, out_clr_specular, "
    "out_clr_ambient, in_clr_diffuse, in_clr_specular, in_clr_ambient, out_tex_image, "
    "out_tex_height, out_tex_width, in_tex_image, in_tex_height, in_tex_width, flute_tex_image, "
    "flute_tex_width, flute_tex_opt";

// Reads one row of kBoardColumns into the record. The three helpers share the counter c and each
// call moves it on by one column, so the order of the statements is the mapping. Leaving one out
// shifts every field after it.
void read_board_row(sqlite3_stmt* st, BoardDBEnt& b) {
  int c = 0;
  auto f = [&] { return static_cast<float>(sqlite3_column_double(st, c++)); };
  auto i = [&] { return sqlite3_column_int(st, c++); };
  auto t = [&](char* field, std::size_t cap) { zurav::bench::copy_text(st, c++, field, cap); };
  b.id = i();
  b.cal = f();
  b.testVal = f();
  b.il = f();
  b.og = f();
  b.crrv = f();
  b.basisWeight = f();
  b.basisCost = f();
  t(b.code, sizeof b.code);
  t(b.description, sizeof b.description);
  t(b.flute, sizeof b.flute);
  t(b.testCode, sizeof b.testCode);
  b.liners[0].paperId = i();
  b.mediums[0].mediumId = i();
  b.liners[1].paperId = i();
  b.mediums[1].mediumId = i();
  // Liner 3 has two columns, 3a and 3b, which take the slots 2 and 3. From there on the slot no
  // longer follows the number in the column name: liner4 goes to slot 4 and liner5 to slot 5,
  // while liner1 went to slot 0.
  b.liners[2].paperId = i();
  b.liners[3].paperId = i();
  b.mediums[2].mediumId = i();
  b.liners[4].paperId = i();
  b.mediums[3].mediumId = i();
  b.liners[5].paperId = i();
  // Read directly, not through f(), which would narrow the value to float. The counter still has
  // to move on by hand.
  b.weightPerArea = sqlite3_column_double(st, c++);
  b.costPerArea = sqlite3_column_double(st, c++);
  b.transparency = f();
  b.outClrDiffuse = i();
  b.outClrSpecular = i();
  b.outClrAmbient = i();
  b.inClrDiffuse = i();
  b.inClrSpecular = i();
  b.inClrAmbient = i();
  t(b.outTexImage, sizeof b.outTexImage);
  b.outTexHeight = f();
  b.outTexWidth = i();
  t(b.inTexImage, sizeof b.inTexImage);
  b.inTexHeight = f();
  b.inTexWidth = i();
  t(b.fluteTexImage, sizeof b.fluteTexImage);
  b.fluteTexWidth = i();
  b.fluteTexOpt = i();
}

// Builds the site if no benchmark has done so yet, and stops the program on SQL that does not
// compile. The caller finalizes the statement.
sqlite3_stmt* prepare(const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(site().raw, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) std::abort();
  return st;
}

// Appends one new record per row, which the caller frees with DB_FreeBoardEntList. The reset at
// the end lets the same prepared statement run again in the next iteration.
void raw_boards(sqlite3_stmt* st, std::vector<BoardDBEnt*>& list) {
  while (sqlite3_step(st) == SQLITE_ROW) {
    BoardDBEnt* b = nullptr;
    DB_NewBoardEnt(b);
    read_board_row(st, *b);
    list.push_back(b);
  }
  sqlite3_reset(st);
}

void BM_raw_board_scan(benchmark::State& state) {
  sqlite3_stmt* st = prepare(std::string("SELECT ") + kBoardColumns + " FROM zv_board ORDER BY id");
  for (auto _ : state) {
    std::vector<BoardDBEnt*> list;
    raw_boards(st, list);
    if (list.size() != kBoards) state.SkipWithError("short scan");
    DB_FreeBoardEntList(list);
  }
  sqlite3_finalize(st);
}

void BM_DB_GetAllBoards(benchmark::State& state) {
  site();
  for (auto _ : state) {
    std::vector<BoardDBEnt*> list;
    DB_GetAllBoards(1, list);
    if (list.size() != kBoards) state.SkipWithError("short list");
    DB_FreeBoardEntList(list);
  }
}

void BM_raw_board_point_select(benchmark::State& state) {
  Site& s = site();
  sqlite3_stmt* st =
      prepare(std::string("SELECT ") + kBoardColumns + " FROM zv_board WHERE id = ?");
  std::size_t n = 0;
  BoardDBEnt b;
  DB_InitBoardEnt(&b);
  for (auto _ : state) {
    sqlite3_bind_int(st, 1, s.ids[n]);
    if (sqlite3_step(st) != SQLITE_ROW) state.SkipWithError("no row");
    read_board_row(st, b);
    benchmark::DoNotOptimize(b);
    sqlite3_reset(st);
    // Steps through all the ids and wraps from index 9999 to 0, so successive reads ask for
    // different boards.
    n = (n + 1) % s.ids.size();
  }
  sqlite3_finalize(st);
}

void BM_DB_GetBoard(benchmark::State& state) {
  Site& s = site();
  // With the cache on, a board could be answered from memory, and the comparison with a select
  // would mean nothing.
  DB_SetCache(DB_CACHE_OFF, DB_CACHE_ALL);
  std::size_t n = 0;
  BoardDBEnt b;
  DB_InitBoardEnt(&b);
  for (auto _ : state) {
    b.id = s.ids[n];
    if (DB_GetBoard(1, &b) != 1) state.SkipWithError("no row");
    benchmark::DoNotOptimize(b);
    n = (n + 1) % s.ids.size();
  }
}

// The tree as the library builds it, by the raw engine: the nodes joined
// with their board and folder rows in key order, every board read into a
// map, and one record per node with the board's data copied in.
void BM_raw_hierarchy(benchmark::State& state) {
  site();
  // A node refers to a board or to a folder, so the joins are LEFT JOINs: an inner join would drop
  // each node that lacks one of the two. COALESCE turns a missing id into 0, which the loop uses
  // to tell folders from boards.
  sqlite3_stmt* nodes = prepare(
      "SELECT n.node_key, n.parent_key, n.node_level, COALESCE(n.board_id, 0), "
      "COALESCE(n.folder_id, 0), b.code, b.description, f.name FROM zv_board_node n "
      "LEFT JOIN zv_board b ON b.id = n.board_id LEFT JOIN zv_board_folder f ON f.id = "
      "n.folder_id ORDER BY n.node_key");
  sqlite3_stmt* boards =
      prepare(std::string("SELECT ") + kBoardColumns + " FROM zv_board ORDER BY id");
  for (auto _ : state) {
    std::vector<BoardDBEnt*> all;
    raw_boards(boards, all);
    // The map only points at the records in `all`, so that list must not be freed before the tree
    // is finished.
    std::map<int32_t, BoardDBEnt*> by_id;
    for (BoardDBEnt* b : all) by_id.emplace(b->id, b);
    std::vector<HierarchicalDBEnt*> tree;
    long count = 0;
    while (sqlite3_step(nodes) == SQLITE_ROW) {
      HierarchicalDBEnt* node = nullptr;
      const int32_t board_id = sqlite3_column_int(nodes, 3);
      if (board_id != 0) {
        BoardDBEnt* b = nullptr;
        DB_NewBoardEnt(b);
        auto found = by_id.find(board_id);
        if (found != by_id.end()) {
          // Copies the board's data but leaves out the leading node part, which is filled from the
          // joined row below. This holds only while HierarchicalDBEnt is the first thing in
          // BoardDBEnt and the record can be copied byte by byte.
          std::memcpy(reinterpret_cast<char*>(b) + sizeof(HierarchicalDBEnt),
                      reinterpret_cast<const char*>(found->second) + sizeof(HierarchicalDBEnt),
                      sizeof(BoardDBEnt) - sizeof(HierarchicalDBEnt));
        }
        // The tree keeps a pointer to the node inside the record, not to a separate object. Boards
        // and folders can so share one list, and DB_FreeBoardHierarchy gets both back through it.
        node = &b->node;
        node->nodeKind = BOARD_NODE_BOARD;
        ++count;
      } else {
        BoardFolderDBEnt* f = nullptr;
        DB_NewBoardFolderEnt(f);
        f->id = sqlite3_column_int(nodes, 4);
        zurav::bench::copy_text(nodes, 7, f->folderName, sizeof f->folderName);
        node = &f->node;
      }
      zurav::bench::copy_text(nodes, 0, node->key, sizeof node->key);
      zurav::bench::copy_text(nodes, 1, node->parentKey, sizeof node->parentKey);
      node->level = sqlite3_column_int(nodes, 2);
      tree.push_back(node);
    }
    sqlite3_reset(nodes);
    // count covers the boards only; the folder nodes are in the tree but not in this number.
    if (count != kBoards) state.SkipWithError("short tree");
    DB_FreeBoardEntList(all);
    DB_FreeBoardHierarchy(tree);
  }
  sqlite3_finalize(nodes);
  sqlite3_finalize(boards);
}

// The timed loop shared by the cold and the cached run; the caller sets the cache mode first. The
// list must hold 10,000 boards and 500 folders, 10,500 nodes, while count gives the boards alone.
void tree(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<HierarchicalDBEnt*> nodes;
    long count = 0;
    DB_GetBoardHierarchy(1, nodes, count);
    if (count != kBoards || nodes.size() != kBoards + kFolders) state.SkipWithError("short tree");
    DB_FreeBoardHierarchy(nodes);
  }
}

void BM_DB_GetBoardHierarchy_cold(benchmark::State& state) {
  site();
  DB_SetCache(DB_CACHE_OFF, DB_CACHE_ALL);
  tree(state);
}

void BM_DB_GetBoardHierarchy_cached(benchmark::State& state) {
  site();
  DB_SetCache(DB_CACHE_ON, DB_CACHE_BOARDS);
  std::vector<HierarchicalDBEnt*> warm;
  long count = 0;
  // An untimed first call fills the cache, so the loop measures only calls that find it filled.
  DB_GetBoardHierarchy(1, warm, count);
  DB_FreeBoardHierarchy(warm);
  tree(state);
  // The cache setting outlives the benchmark, so it is switched off again for whatever runs next.
  DB_SetCache(DB_CACHE_OFF, DB_CACHE_ALL);
}

void BM_DB_BoardHasDependents_paper_users(benchmark::State& state) {
  Site& s = site();
  DB_SetCache(DB_CACHE_ON, DB_CACHE_BOARDS);
  std::vector<BoardDBEnt*> users;
  DB_BoardHasDependents(&s.paper, users);  // the caches are made whole
  DB_FreeBoardEntList(users);
  for (auto _ : state) {
    // 9,999 users are expected, since the paper does not use itself. The vector is reused between
    // iterations, so the size check also relies on DB_FreeBoardEntList leaving it empty.
    if (DB_BoardHasDependents(&s.paper, users) != 2 || users.size() != kBoards - 1) {
      state.SkipWithError("not every board uses the paper");
    }
    DB_FreeBoardEntList(users);
  }
  DB_SetCache(DB_CACHE_OFF, DB_CACHE_ALL);
}

BENCHMARK(BM_raw_board_scan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DB_GetAllBoards)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_raw_board_point_select);
BENCHMARK(BM_DB_GetBoard);
BENCHMARK(BM_raw_hierarchy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DB_GetBoardHierarchy_cold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DB_GetBoardHierarchy_cached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DB_BoardHasDependents_paper_users)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The first three pairs set a library call against its raw counterpart; the last sets the cached
  // tree against the cold one.
  const int rc = zurav::bench::run_with_ratios(
      argc, argv,
      {{"BM_DB_GetAllBoards", "BM_raw_board_scan"},
       {"BM_DB_GetBoard", "BM_raw_board_point_select"},
       {"BM_DB_GetBoardHierarchy_cold", "BM_raw_hierarchy"},
       {"BM_DB_GetBoardHierarchy_cached", "BM_DB_GetBoardHierarchy_cold"}});
  // Null when a filter ran no benchmark that needs the site. The raw connection is closed first,
  // before its database is removed.
  if (g_site != nullptr) {
    sqlite3_close(g_site->raw);
    delete g_site;  // removes the temporary site
  }
  return rc;
}
