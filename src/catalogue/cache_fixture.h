// The fixture of the board catalogue cache tests: fake list operations that
// serve a fixed catalogue and can be told to fail, installed as the caches'
// loaders, and every catalogue cache and flag reset around each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "cache/cache.h"
#include "catalogue/caches.h"
#include "frame/cache_fixture.h"
#include "zurav/cache.h"

namespace zurav::catalogue::cache_test {

// The catalogue the fake list operations serve, and what they were asked.
struct FakeCatalogue {
  std::vector<BoardDBEnt> boards;
  std::vector<BoardMediumDBEnt> mediums;
  std::vector<BoardFluteDBEnt> flutes;  // metric
  int board_loads = 0;
  int medium_loads = 0;
  int hierarchy_loads = 0;
  int flute_loads = 0;
  bool fail = false;  // every loader appends one record, then throws
};

inline FakeCatalogue& fake() {
  static FakeCatalogue f;
  return f;
}

using ::zurav::frame::test::fail_load;
using ::zurav::frame::test::fake_list_load;
using ::zurav::frame::test::set_cache;

inline void load_boards(std::vector<BoardDBEnt*>& list) {
  ++fake().board_loads;
  fake_list_load(
      list, fake().boards, fake().fail, "Board", &DB_NewBoardEnt,
      [](BoardDBEnt& b, BoardDBEnt* made) { DB_CopyBoardEnt(&b, made, BOARD_COPY_ALL); });
}

inline void load_mediums(std::vector<BoardMediumDBEnt*>& list) {
  ++fake().medium_loads;
  fake_list_load(list, fake().mediums, fake().fail, "Board Medium", &DB_NewBoardMediumEnt,
                 [](BoardMediumDBEnt& m, BoardMediumDBEnt* made) { *made = m; });
}

inline void load_flutes(std::vector<BoardFluteDBEnt*>& list) {
  ++fake().flute_loads;
  for (const BoardFluteDBEnt& f : fake().flutes) {
    BoardFluteDBEnt* made = nullptr;
    DB_NewBoardFluteEnt(made);
    list.push_back(made);
    *made = f;
  }
  if (fake().fail) fail_load("Board Flute");
  // As the flute list operation does with the board flag on.
  if (cache::query(cache::kFlutes)) flute_cache::store(list, 1);
}

// A tree of one folder and every board, stored as the tree read does with the
// board flag on (after filling the board cache).
inline void load_hierarchy(std::vector<HierarchicalDBEnt*>& list) {
  ++fake().hierarchy_loads;
  BoardFolderDBEnt* folder = nullptr;
  DB_NewBoardFolderEnt(folder);
  folder->id = 1;
  list.push_back(&folder->node);
  if (fake().fail) fail_load("Board Hierarchy");
  for (const BoardDBEnt& b : fake().boards) {
    BoardDBEnt* node = nullptr;
    DB_NewBoardEnt(node);
    node->id = b.id;
    list.push_back(&node->node);
  }
  board_cache::fill();
  if (cache::query(cache::kBoards)) hierarchy_cache::store(list);
}

inline BoardDBEnt board(int32_t id, std::vector<int32_t> liners, std::vector<int32_t> mediums) {
  BoardDBEnt b;
  DB_InitBoardEnt(&b);
  b.id = id;
  std::snprintf(b.code, sizeof b.code, "B%d", id);
  for (std::size_t i = 0; i < liners.size(); ++i) b.liners[i].paperId = liners[i];
  for (std::size_t i = 0; i < mediums.size(); ++i) b.mediums[i].mediumId = mediums[i];
  return b;
}

inline BoardMediumDBEnt medium(int32_t id, int32_t paper, int32_t flute) {
  return BoardMediumDBEnt{BOARD_ENTITY_MEDIUM, id, paper, flute};
}

inline BoardFluteDBEnt flute(int32_t id, float height) {
  BoardFluteDBEnt f;
  DB_InitBoardFluteEnt(&f);
  f.id = id;
  std::snprintf(f.code, sizeof f.code, "F%d", id);
  f.height = height;
  f.pitch = 2 * height;
  f.takeUpFactor = 1.45f;
  return f;
}

inline std::set<int32_t> ids_of(const std::vector<BoardDBEnt*>& list) {
  std::set<int32_t> ids;
  for (const BoardDBEnt* b : list) ids.insert(b->id);
  return ids;
}

inline bool no_catalogue_cache_holds_anything() {
  return board_cache::empty() && medium_cache::empty() && hierarchy_cache::empty() &&
         flute_cache::empty();
}

class CatalogueCacheTest
    : public frame::test::CacheFixture<CacheLoaders, &release_all_caches, &set_cache_loaders> {
 protected:
  CacheLoaders fake_loaders() override {
    fake() = FakeCatalogue{};
    CacheLoaders loaders;
    loaders.all_boards = &load_boards;
    loaders.all_mediums = &load_mediums;
    loaders.hierarchy = &load_hierarchy;
    loaders.all_flutes = &load_flutes;
    return loaders;
  }
};

// Fills every catalogue cache as the operations would with the flag on.
inline void fill_every_cache() {
  fake().boards = {board(1, {100}, {50}), board(2, {100}, {})};
  fake().mediums = {medium(50, 100, 3)};
  fake().flutes = {flute(3, 4.0f)};
  std::vector<HierarchicalDBEnt*> tree;
  load_hierarchy(tree);
  DB_FreeBoardHierarchy(tree);
  medium_cache::fill();
  std::vector<BoardFluteDBEnt*> flutes;
  load_flutes(flutes);
  DB_FreeBoardFluteEntList(flutes);
  fake().board_loads = fake().medium_loads = fake().hierarchy_loads = fake().flute_loads = 0;
}

}  // namespace zurav::catalogue::cache_test
