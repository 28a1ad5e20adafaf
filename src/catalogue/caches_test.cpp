// The board catalogue caches: their entries and whole marks, the medium pair
// key, the dependency searches, and the flush and refresh routines reached
// through the cache switch. The list operations the caches fill from are
// fakes that serve a fixed catalogue and can be told to fail.
#include "catalogue/caches.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "cache/cache.h"
#include "zurav/cache.h"

namespace zurav::catalogue {
namespace {

// The catalogue the fake list operations serve, and what they were asked.
struct FakeCatalogue {
  std::vector<BoardDBEnt> boards;
  std::vector<BoardMediumDBEnt> mediums;
  std::vector<BoardFluteDBEnt> flutes;  // metric
  std::vector<HierarchicalDBEnt*> tree_nodes_made;
  int board_loads = 0;
  int medium_loads = 0;
  int hierarchy_loads = 0;
  int flute_loads = 0;
  bool fail = false;  // every loader appends one record, then throws
};

FakeCatalogue& fake() {
  static FakeCatalogue f;
  return f;
}

[[noreturn]] void fail_load(const char* entity) {
  CDBCException e{};
  std::strcpy(e.entity, entity);
  e.status = 4;
  std::strcpy(e.context, "object->Next()");
  std::strcpy(e.message, "the list broke off");
  throw e;
}

void load_boards(std::vector<BoardDBEnt*>& list) {
  ++fake().board_loads;
  for (const BoardDBEnt& b : fake().boards) {
    BoardDBEnt* made = nullptr;
    DB_NewBoardEnt(made);
    list.push_back(made);
    DB_CopyBoardEnt(const_cast<BoardDBEnt*>(&b), made, BOARD_COPY_ALL);
    if (fake().fail) fail_load("Board");
  }
  if (fake().fail) fail_load("Board");
}

void load_mediums(std::vector<BoardMediumDBEnt*>& list) {
  ++fake().medium_loads;
  for (const BoardMediumDBEnt& m : fake().mediums) {
    BoardMediumDBEnt* made = nullptr;
    DB_NewBoardMediumEnt(made);
    list.push_back(made);
    *made = m;
    if (fake().fail) fail_load("Board Medium");
  }
  if (fake().fail) fail_load("Board Medium");
}

void load_flutes(std::vector<BoardFluteDBEnt*>& list) {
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
void load_hierarchy(std::vector<HierarchicalDBEnt*>& list) {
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

BoardDBEnt board(int32_t id, std::vector<int32_t> liners, std::vector<int32_t> mediums) {
  BoardDBEnt b;
  DB_InitBoardEnt(&b);
  b.id = id;
  std::snprintf(b.code, sizeof b.code, "B%d", id);
  for (std::size_t i = 0; i < liners.size(); ++i) b.liners[i].paperId = liners[i];
  for (std::size_t i = 0; i < mediums.size(); ++i) b.mediums[i].mediumId = mediums[i];
  return b;
}

BoardMediumDBEnt medium(int32_t id, int32_t paper, int32_t flute) {
  return BoardMediumDBEnt{BOARD_ENTITY_MEDIUM, id, paper, flute};
}

BoardFluteDBEnt flute(int32_t id, float height) {
  BoardFluteDBEnt f;
  DB_InitBoardFluteEnt(&f);
  f.id = id;
  std::snprintf(f.code, sizeof f.code, "F%d", id);
  f.height = height;
  f.pitch = 2 * height;
  f.takeUpFactor = 1.45f;
  return f;
}

std::set<int32_t> ids_of(const std::vector<BoardDBEnt*>& list) {
  std::set<int32_t> ids;
  for (const BoardDBEnt* b : list) ids.insert(b->id);
  return ids;
}

bool no_catalogue_cache_holds_anything() {
  return board_cache::empty() && medium_cache::empty() && hierarchy_cache::empty() &&
         flute_cache::empty();
}

class CatalogueCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    release_all_caches();
    cache::clear_flags();
    fake() = FakeCatalogue{};
    CacheLoaders loaders;
    loaders.all_boards = &load_boards;
    loaders.all_mediums = &load_mediums;
    loaders.hierarchy = &load_hierarchy;
    loaders.all_flutes = &load_flutes;
    set_cache_loaders(loaders);
  }
  void TearDown() override {
    release_all_caches();
    cache::clear_flags();
    set_cache_loaders(CacheLoaders{});
  }
};

// ---------------------------------------------------------------------------
// Medium cache.

TEST_F(CatalogueCacheTest, AMediumIsFiledUnderItsPairKey) {
  EXPECT_EQ(medium_cache::pair_key(10, 255), "0000000a_000000ff");
  EXPECT_EQ(medium_cache::pair_key(-1, 0), "ffffffff_00000000");
  BoardMediumDBEnt* given = nullptr;
  DB_NewBoardMediumEnt(given);
  *given = medium(5, 10, 255);
  medium_cache::add(*given);
  DB_FreeBoardMediumEnt(given);  // the cache holds its own copy

  BoardMediumDBEnt found;
  DB_InitBoardMediumEnt(&found);
  ASSERT_TRUE(medium_cache::find_by_pair(10, 255, &found));
  EXPECT_EQ(found.id, 5);
  DB_InitBoardMediumEnt(&found);
  ASSERT_TRUE(medium_cache::find_by_id(5, &found));
  EXPECT_EQ(found.paperId, 10);
  EXPECT_EQ(found.fluteId, 255);
  EXPECT_FALSE(medium_cache::find_by_pair(255, 10, &found));
  EXPECT_FALSE(medium_cache::find_by_id(6, &found));
}

TEST_F(CatalogueCacheTest, RemovingAMediumLeavesAnotherOfTheSamePairFindable) {
  medium_cache::add(medium(5, 10, 20));
  medium_cache::add(medium(6, 10, 20));  // the pair key keeps medium 5
  medium_cache::add(medium(5, 99, 99));  // id 5 is cached: nothing changes
  BoardMediumDBEnt found{};
  ASSERT_TRUE(medium_cache::find_by_pair(10, 20, &found));
  EXPECT_EQ(found.id, 5);
  EXPECT_FALSE(medium_cache::find_by_pair(99, 99, &found));

  medium_cache::remove(medium(6, 10, 20));
  ASSERT_TRUE(medium_cache::find_by_pair(10, 20, &found));
  EXPECT_EQ(found.id, 5);
  medium_cache::remove(medium(5, 0, 0));  // by id
  EXPECT_FALSE(medium_cache::find_by_pair(10, 20, &found));
  EXPECT_FALSE(medium_cache::find_by_id(5, &found));
  EXPECT_TRUE(medium_cache::empty());
}

TEST_F(CatalogueCacheTest, UpdatingAMediumRefilesAChangedPair) {
  medium_cache::add(medium(5, 10, 20));
  medium_cache::update(medium(5, 11, 20));
  medium_cache::update(medium(7, 1, 1));  // not cached: nothing
  BoardMediumDBEnt found{};
  EXPECT_FALSE(medium_cache::find_by_pair(10, 20, &found));
  ASSERT_TRUE(medium_cache::find_by_pair(11, 20, &found));
  EXPECT_EQ(found.id, 5);
  EXPECT_EQ(medium_cache::size(), 1u);
}

// ---------------------------------------------------------------------------
// Board cache.

TEST_F(CatalogueCacheTest, TheBoardCacheKeepsItsOwnCopyOfTheBoardData) {
  BoardDBEnt b = board(7, {1, 2}, {3});
  std::strcpy(b.node.key, "node-7");
  b.cal = 4.0f;
  board_cache::add(b);
  BoardDBEnt other = board(7, {9}, {});
  other.cal = 9.0f;
  board_cache::add(other);  // id 7 is cached: the first copy stays

  BoardDBEnt found = board(0, {}, {});
  std::strcpy(found.node.key, "caller's");
  ASSERT_TRUE(board_cache::find(7, &found, BOARD_COPY_BASIC | BOARD_COPY_SLOTS | BOARD_COPY_KIND));
  EXPECT_EQ(found.cal, 4.0f);
  EXPECT_EQ(found.liners[1].paperId, 2);
  EXPECT_STREQ(found.node.key, "caller's");

  // The cached copy has the initial header.
  BoardDBEnt header = board(0, {}, {});
  std::strcpy(header.node.key, "x");
  ASSERT_TRUE(board_cache::find(7, &header, BOARD_COPY_HEADER));
  EXPECT_STREQ(header.node.key, "");
  EXPECT_EQ(header.node.nodeKind, BOARD_NODE_BOARD);

  board_cache::update(other);
  ASSERT_TRUE(board_cache::find(7, &found, BOARD_COPY_ALL));
  EXPECT_EQ(found.cal, 9.0f);
  EXPECT_EQ(found.liners[1].paperId, 0);
  board_cache::update(board(8, {}, {}));  // not cached: nothing
  EXPECT_FALSE(board_cache::find(8, &found, BOARD_COPY_ALL));

  board_cache::remove(b);
  EXPECT_FALSE(board_cache::find(7, &found, BOARD_COPY_ALL));
  EXPECT_TRUE(board_cache::empty());
}

TEST_F(CatalogueCacheTest, OnlyAFillFromTheWholeListMakesACacheWhole) {
  fake().boards = {board(1, {}, {}), board(2, {}, {}), board(1, {5}, {})};
  board_cache::add(board(9, {}, {}));
  EXPECT_FALSE(board_cache::complete());
  board_cache::make_whole();
  EXPECT_EQ(fake().board_loads, 1);
  EXPECT_TRUE(board_cache::complete());
  EXPECT_EQ(board_cache::size(), 2u);  // the fill replaced the partial entries
  BoardDBEnt found = board(0, {}, {});
  ASSERT_TRUE(board_cache::find(1, &found, BOARD_COPY_ALL));
  EXPECT_EQ(found.liners[0].paperId, 0);  // of equal ids the first stays

  board_cache::add(board(3, {}, {}));  // kept in step, still whole
  EXPECT_TRUE(board_cache::complete());
  board_cache::make_whole();
  EXPECT_EQ(fake().board_loads, 1);

  board_cache::clear();
  EXPECT_FALSE(board_cache::complete());
  // An empty catalogue still makes a whole (empty) cache.
  fake().boards.clear();
  board_cache::make_whole();
  board_cache::make_whole();
  EXPECT_EQ(fake().board_loads, 2);
  EXPECT_TRUE(board_cache::complete());
  EXPECT_TRUE(board_cache::empty());

  fake().mediums = {medium(1, 2, 3)};
  medium_cache::add(medium(4, 5, 6));
  EXPECT_FALSE(medium_cache::complete());
  medium_cache::make_whole();
  EXPECT_TRUE(medium_cache::complete());
  BoardMediumDBEnt m{};
  EXPECT_FALSE(medium_cache::find_by_pair(5, 6, &m));
  EXPECT_TRUE(medium_cache::find_by_pair(2, 3, &m));
}

TEST_F(CatalogueCacheTest, AFailedFillLeavesTheCacheEmptyAndPassesTheRecordOn) {
  struct Case {
    const char* name;
    void (*fill)();
    bool (*empty)();
    bool (*complete)();
    const char* entity;
  };
  const Case cases[] = {
      {"boards", &board_cache::fill, &board_cache::empty, &board_cache::complete, "Board"},
      {"mediums", &medium_cache::fill, &medium_cache::empty, &medium_cache::complete,
       "Board Medium"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake().boards = {board(1, {}, {}), board(2, {}, {})};
    fake().mediums = {medium(1, 2, 3), medium(2, 2, 4)};
    fake().fail = false;
    c.fill();
    ASSERT_FALSE(c.empty());
    fake().fail = true;
    try {
      c.fill();
      ADD_FAILURE() << "no CDBCException was thrown";
    } catch (const CDBCException& e) {
      EXPECT_STREQ(e.entity, c.entity);
      EXPECT_EQ(e.status, 4);
      EXPECT_STREQ(e.context, "object->Next()");
      EXPECT_STREQ(e.message, "the list broke off");
    }
    EXPECT_TRUE(c.empty());
    EXPECT_FALSE(c.complete());
  }
}

TEST_F(CatalogueCacheTest, AFillWithoutItsLoaderIsAClearError) {
  board_cache::add(board(1, {}, {}));
  set_cache_loaders(CacheLoaders{});
  try {
    board_cache::fill();
    ADD_FAILURE() << "no CDBCException was thrown";
  } catch (const CDBCException& e) {
    EXPECT_STREQ(e.entity, "Board");
    EXPECT_EQ(e.status, 203);
    EXPECT_STREQ(e.context, "CacheLoaders");
    EXPECT_STREQ(e.message, "the board list loader is not installed");
  }
  EXPECT_TRUE(board_cache::empty());
}

// ---------------------------------------------------------------------------
// Hierarchy and flute caches.

TEST_F(CatalogueCacheTest, TheHierarchyIsStoredAndTakenInOrder) {
  std::vector<HierarchicalDBEnt*> caller;
  BoardDBEnt* mine = nullptr;
  DB_NewBoardEnt(mine);
  caller.push_back(&mine->node);
  EXPECT_FALSE(hierarchy_cache::take(caller));  // empty cache: the list is untouched
  ASSERT_EQ(caller.size(), 1u);
  EXPECT_EQ(caller[0], &mine->node);

  std::vector<HierarchicalDBEnt*> tree;
  BoardFolderDBEnt* folder = nullptr;
  DB_NewBoardFolderEnt(folder);
  folder->id = 3;
  std::strcpy(folder->folderName, "Single wall");
  std::strcpy(folder->node.key, "f3");
  BoardDBEnt* b = nullptr;
  DB_NewBoardEnt(b);
  b->id = 8;
  std::strcpy(b->node.parentKey, "f3");
  b->liners[0].paperId = 12;
  BoardFolderDBEnt* odd = nullptr;
  DB_NewBoardFolderEnt(odd);
  odd->node.nodeKind = 5;
  tree = {&folder->node, nullptr, &odd->node, &b->node};
  hierarchy_cache::store(tree);
  EXPECT_EQ(hierarchy_cache::size(), 2u);  // the null and the unknown node are left out
  odd->node.nodeKind = BOARD_NODE_FOLDER;
  DB_FreeBoardHierarchy(tree);  // the cache holds its own copies

  ASSERT_TRUE(hierarchy_cache::take(caller));  // releases the caller's node first
  ASSERT_EQ(caller.size(), 2u);
  ASSERT_EQ(caller[0]->nodeKind, BOARD_NODE_FOLDER);
  const auto* f = reinterpret_cast<BoardFolderDBEnt*>(caller[0]);
  EXPECT_EQ(f->id, 3);
  EXPECT_STREQ(f->folderName, "Single wall");
  EXPECT_STREQ(f->node.key, "f3");
  ASSERT_EQ(caller[1]->nodeKind, BOARD_NODE_BOARD);
  const auto* cb = reinterpret_cast<BoardDBEnt*>(caller[1]);
  EXPECT_EQ(cb->id, 8);
  EXPECT_STREQ(cb->node.parentKey, "f3");
  EXPECT_EQ(cb->liners[0].paperId, 12);
  EXPECT_EQ(hierarchy_cache::size(), 2u);
  DB_FreeBoardHierarchy(caller);
}

TEST_F(CatalogueCacheTest, FlutesAreCachedInMetricAndHandedOutInTheAskedUnits) {
  BoardFluteDBEnt imperial = flute(2, 0.15748f);  // inch
  flute_cache::add(imperial, 0);
  BoardFluteDBEnt out;
  DB_InitBoardFluteEnt(&out);
  ASSERT_TRUE(flute_cache::find(2, 1, &out));
  EXPECT_NEAR(out.height, 4.0f, 1e-4f);
  EXPECT_EQ(out.takeUpFactor, 1.45f);
  ASSERT_TRUE(flute_cache::find(2, 0, &out));
  EXPECT_NEAR(out.height, 0.15748f, 1e-6f);
  EXPECT_FALSE(flute_cache::complete());
  std::vector<BoardFluteDBEnt*> partial;
  EXPECT_FALSE(flute_cache::take(partial, 1));  // single flutes do not answer the list
  EXPECT_TRUE(partial.empty());

  flute_cache::update(flute(2, 5.0f), 1);
  ASSERT_TRUE(flute_cache::find(2, 1, &out));
  EXPECT_EQ(out.height, 5.0f);

  std::vector<BoardFluteDBEnt*> list;
  BoardFluteDBEnt* f9 = nullptr;
  BoardFluteDBEnt* f1 = nullptr;
  DB_NewBoardFluteEnt(f9);
  DB_NewBoardFluteEnt(f1);
  *f9 = flute(9, 3.0f);
  *f1 = flute(1, 4.0f);
  list = {f9, f1};
  flute_cache::store(list, 1);
  DB_FreeBoardFluteEntList(list);
  EXPECT_TRUE(flute_cache::complete());
  EXPECT_FALSE(flute_cache::find(2, 1, &out));  // the store replaced the entries

  BoardFluteDBEnt* held = nullptr;
  DB_NewBoardFluteEnt(held);
  list = {held};
  EXPECT_TRUE(flute_cache::take(list, 0));  // appended, in id order, in inch
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], held);
  EXPECT_EQ(list[1]->id, 1);
  EXPECT_EQ(list[2]->id, 9);
  EXPECT_NEAR(list[2]->height, 3.0f / 25.4f, 1e-6f);
  DB_FreeBoardFluteEntList(list);
}

// ---------------------------------------------------------------------------
// Searches.

// Paper 100 is a liner itself and the paper of medium 50; medium 51 is made
// of another paper. Each construction is the only board of the catalogue.
TEST_F(CatalogueCacheTest, PaperUsersWalkEachConstructionToItsFirstEmptyLayer) {
  struct Case {
    const char* name;
    std::vector<int32_t> liners;
    std::vector<int32_t> mediums;
    bool used;
  };
  const Case cases[] = {
      {"first liner", {100}, {}, true},
      {"first liner empty", {0, 100}, {50}, false},
      {"first medium", {1}, {50}, true},
      {"first medium empty", {1, 100}, {0}, false},
      {"second liner", {1, 100}, {51}, true},
      {"second liner empty", {1, 0}, {51, 50}, false},
      {"second medium", {1, 2}, {51, 50}, true},
      {"third liner", {1, 2, 100}, {51, 51}, true},
      {"third liner of a single wall board", {1, 2, 100}, {51}, false},
      {"liner 3B", {1, 2, 3, 100}, {51, 51}, true},
      {"third medium after an empty liner 3B", {1, 2, 3, 0}, {51, 51, 50}, true},
      {"third liner empty", {1, 2, 0, 100}, {51, 51, 50}, false},
      {"fourth liner", {1, 2, 3, 0, 100}, {51, 51, 51}, true},
      {"fourth medium", {1, 2, 3, 0, 4}, {51, 51, 51, 50}, true},
      {"fourth liner empty", {1, 2, 3, 0, 0}, {51, 51, 51, 50}, false},
      {"fifth liner", {1, 2, 3, 0, 4, 100}, {51, 51, 51, 51}, true},
      {"fifth liner after an empty fourth medium", {1, 2, 3, 0, 4, 100}, {51, 51, 51}, false},
      {"a full construction of other papers", {1, 2, 3, 5, 4, 6}, {51, 51, 51, 51}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    release_all_caches();
    fake().boards = {board(7, c.liners, c.mediums)};
    fake().mediums = {medium(50, 100, 3), medium(51, 101, 3)};
    std::vector<BoardDBEnt*> users;
    paper_users(100, users);
    EXPECT_EQ(users.size(), c.used ? 1u : 0u);
    DB_FreeBoardEntList(users);
  }
}

TEST_F(CatalogueCacheTest, PaperUsersAreFullCopiesAppendedInIdOrder) {
  fake().boards = {board(9, {100}, {}), board(3, {1}, {50}), board(5, {1}, {51})};
  fake().boards[0].transparency = 0.5f;
  fake().mediums = {medium(50, 100, 3), medium(51, 101, 3)};
  BoardDBEnt* held = nullptr;
  DB_NewBoardEnt(held);
  std::vector<BoardDBEnt*> users = {held};
  paper_users(100, users);
  ASSERT_EQ(users.size(), 3u);
  EXPECT_EQ(users[0], held);
  EXPECT_EQ(users[1]->id, 3);
  EXPECT_EQ(users[2]->id, 9);
  EXPECT_EQ(users[2]->transparency, 0.5f);
  EXPECT_EQ(users[2]->entityKind, BOARD_ENTITY_BOARD);
  EXPECT_EQ(users[2]->node.nodeKind, BOARD_NODE_BOARD);
  DB_FreeBoardEntList(users);
}

TEST_F(CatalogueCacheTest, FluteUsersLookAtTheMediumsUpToTheFirstEmptySlot) {
  fake().mediums = {medium(60, 1, 9), medium(61, 2, 8), medium(62, 3, 9)};
  fake().boards = {board(1, {1}, {60}),         board(2, {1, 2}, {61, 62}),
                   board(3, {1, 2, 3}, {61, 0, 60}), board(4, {1}, {}),
                   board(5, {1, 2}, {61, 61})};
  std::vector<BoardDBEnt*> users;
  flute_users(9, users);
  EXPECT_EQ(ids_of(users), (std::set<int32_t>{1, 2}));
  DB_FreeBoardEntList(users);
  flute_users(7, users);
  EXPECT_TRUE(users.empty());
}

TEST_F(CatalogueCacheTest, ASearchMakesPartlyFilledCachesWholeFirst) {
  // Single finds left one user in each cache; the search must see them all.
  board_cache::add(board(1, {100}, {}));
  medium_cache::add(medium(50, 100, 3));
  fake().boards = {board(1, {100}, {}), board(2, {1}, {50}), board(3, {1}, {52})};
  fake().mediums = {medium(50, 100, 3), medium(52, 100, 4)};
  std::vector<BoardDBEnt*> users;
  paper_users(100, users);
  EXPECT_EQ(ids_of(users), (std::set<int32_t>{1, 2, 3}));
  EXPECT_EQ(fake().board_loads, 1);
  EXPECT_EQ(fake().medium_loads, 1);
  DB_FreeBoardEntList(users);
  // Whole caches answer without loading again.
  flute_users(4, users);
  EXPECT_EQ(ids_of(users), (std::set<int32_t>{3}));
  EXPECT_EQ(fake().board_loads, 1);
  EXPECT_EQ(fake().medium_loads, 1);
  DB_FreeBoardEntList(users);
}

TEST_F(CatalogueCacheTest, AFailedFillOfASearchLeavesTheUsersAsTheyWere) {
  fake().boards = {board(1, {100}, {})};
  fake().fail = true;
  BoardDBEnt* held = nullptr;
  DB_NewBoardEnt(held);
  std::vector<BoardDBEnt*> users = {held};
  EXPECT_THROW(paper_users(100, users), CDBCException);
  ASSERT_EQ(users.size(), 1u);
  EXPECT_EQ(users[0], held);
  EXPECT_TRUE(board_cache::empty());
  DB_FreeBoardEntList(users);
}

// ---------------------------------------------------------------------------
// Flush, refresh and unload, through the cache switch.

bool set_cache(int mode, int entity) {
  return DB_SetCache(static_cast<dbCache>(mode), static_cast<dbEntityCache>(entity));
}

// Fills every catalogue cache as the operations would with the flag on.
void fill_every_cache() {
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

TEST_F(CatalogueCacheTest, TheRoutinesAreRegisteredWithTheFirstEntry) {
  board_cache::add(board(1, {}, {}));
  EXPECT_EQ(cache::registered_routine(cache::kBoards), &refresh_boards);
  EXPECT_EQ(cache::registered_routine(cache::kFlutes), &refresh_flutes);
}

TEST_F(CatalogueCacheTest, FlushingBoardsEmptiesTheFourCaches) {
  set_cache(DB_CACHE_ON, DB_CACHE_BOARDS);
  fill_every_cache();
  ASSERT_FALSE(hierarchy_cache::empty());
  ASSERT_FALSE(board_cache::empty());
  ASSERT_FALSE(medium_cache::empty());
  ASSERT_FALSE(flute_cache::empty());
  EXPECT_TRUE(set_cache(DB_CACHE_FLUSH, DB_CACHE_BOARDS));
  EXPECT_TRUE(no_catalogue_cache_holds_anything());
  EXPECT_FALSE(board_cache::complete());
  EXPECT_FALSE(medium_cache::complete());
  EXPECT_FALSE(flute_cache::complete());
  EXPECT_EQ(fake().hierarchy_loads + fake().medium_loads + fake().flute_loads, 0);
}

TEST_F(CatalogueCacheTest, FlushingFlutesLeavesTheBoardCaches) {
  set_cache(DB_CACHE_ON, DB_CACHE_FLUTES);
  fill_every_cache();
  set_cache(DB_CACHE_FLUSH, DB_CACHE_FLUTES);
  EXPECT_TRUE(flute_cache::empty());
  EXPECT_FALSE(board_cache::empty());
  EXPECT_FALSE(hierarchy_cache::empty());
}

TEST_F(CatalogueCacheTest, RefreshingBoardsReloadsTheTreeTheMediumsAndTheFlutes) {
  set_cache(DB_CACHE_ON, DB_CACHE_BOARDS);
  fill_every_cache();
  fake().boards.push_back(board(4, {}, {}));
  fake().mediums.push_back(medium(51, 4, 3));
  fake().flutes.push_back(flute(5, 3.0f));
  EXPECT_TRUE(set_cache(DB_CACHE_REFRESH, DB_CACHE_BOARDS));
  EXPECT_EQ(fake().hierarchy_loads, 1);
  EXPECT_EQ(fake().medium_loads, 1);
  EXPECT_GE(fake().flute_loads, 1);  // by the board routine, then by the flute routine
  EXPECT_EQ(hierarchy_cache::size(), 4u);  // the folder and three boards
  EXPECT_EQ(board_cache::size(), 3u);
  EXPECT_TRUE(board_cache::complete());
  EXPECT_TRUE(medium_cache::find_by_pair(4, 3, nullptr));
  EXPECT_TRUE(medium_cache::complete());
  EXPECT_TRUE(flute_cache::find(5, 1, nullptr));
}

TEST_F(CatalogueCacheTest, AFailedRefreshLeavesTheCachesEmpty) {
  set_cache(DB_CACHE_ON, DB_CACHE_BOARDS);
  fill_every_cache();
  fake().fail = true;
  EXPECT_TRUE(set_cache(DB_CACHE_REFRESH, DB_CACHE_ALL));
  EXPECT_TRUE(no_catalogue_cache_holds_anything());
}

TEST_F(CatalogueCacheTest, RoutinesDoNothingWithTheFlagOffOrAnEmptyTree) {
  fill_every_cache();  // filled whatever the flag, as some operations do
  flute_cache::add(flute(3, 4.0f), 1);
  EXPECT_FALSE(set_cache(DB_CACHE_FLUSH, DB_CACHE_BOARDS));
  EXPECT_FALSE(board_cache::empty());
  EXPECT_FALSE(flute_cache::empty());

  set_cache(DB_CACHE_ON, DB_CACHE_BOARDS);
  hierarchy_cache::clear();
  set_cache(DB_CACHE_REFRESH, DB_CACHE_BOARDS);  // the board routine stops at the empty tree
  EXPECT_FALSE(board_cache::empty());
  EXPECT_EQ(fake().hierarchy_loads, 0);
  EXPECT_EQ(fake().flute_loads, 1);  // the flute routine runs on its own
}

TEST_F(CatalogueCacheTest, SwitchingBoardsOffFlushesThemAndClearsOnlyTheBoardFlag) {
  set_cache(DB_CACHE_ON, DB_CACHE_ALL);
  fill_every_cache();
  EXPECT_TRUE(set_cache(DB_CACHE_OFF, DB_CACHE_BOARDS));
  EXPECT_TRUE(no_catalogue_cache_holds_anything());
  EXPECT_FALSE(set_cache(DB_CACHE_QUERY, DB_CACHE_BOARDS));
  EXPECT_TRUE(set_cache(DB_CACHE_QUERY, DB_CACHE_USER_FIELDS));
}

TEST_F(CatalogueCacheTest, UnloadReleasesEveryCacheWhateverTheFlags) {
  set_cache(DB_CACHE_ON, DB_CACHE_BOARDS);
  fill_every_cache();
  cache::clear_flags();
  cache::unload();
  EXPECT_TRUE(no_catalogue_cache_holds_anything());
}

}  // namespace
}  // namespace zurav::catalogue
