// The board catalogue caches: their entries and whole marks, the medium pair
// key, failed fills, and the hierarchy and flute caches.
#include "catalogue/caches.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "catalogue/cache_fixture.h"

namespace zurav::catalogue {
namespace {

using namespace zurav::catalogue::cache_test;

// ---------------------------------------------------------------------------
// Medium cache.

TEST_F(CatalogueCacheTest, AMediumIsFiledUnderItsPairKey) {
  // Each id is printed as eight lowercase hex digits, paper first, so 10 becomes 0000000a and 255
  // becomes 000000ff. A negative id appears as its 32-bit two's complement pattern: -1 gives
  // ffffffff, with no sign.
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
  // Reset before the second lookup, so the paper and flute ids checked next can only come from the
  // lookup by id.
  DB_InitBoardMediumEnt(&found);
  ASSERT_TRUE(medium_cache::find_by_id(5, &found));
  EXPECT_EQ(found.paperId, 10);
  EXPECT_EQ(found.fluteId, 255);
  // The pair is ordered: paper 255 with flute 10 makes the key 000000ff_0000000a, which was not
  // filed.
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
  // The ignored add must not leave a pair entry behind either, or pair (99, 99) would lead to a
  // medium that has another pair.
  EXPECT_FALSE(medium_cache::find_by_pair(99, 99, &found));

  // Mediums 5 and 6 both make the key 0000000a_00000014. Dropping that key without checking whose
  // it is would lose medium 5 here.
  medium_cache::remove(medium(6, 10, 20));
  ASSERT_TRUE(medium_cache::find_by_pair(10, 20, &found));
  EXPECT_EQ(found.id, 5);
  // The record passed in carries pair (0, 0) while the cached one has (10, 20). The pair key to
  // drop must therefore come from the cached copy, or the old pair would still be found.
  medium_cache::remove(medium(5, 0, 0));  // by id
  EXPECT_FALSE(medium_cache::find_by_pair(10, 20, &found));
  EXPECT_FALSE(medium_cache::find_by_id(5, &found));
  EXPECT_TRUE(medium_cache::empty());
}

TEST_F(CatalogueCacheTest, UpdatingAMediumRefilesAChangedPair) {
  medium_cache::add(medium(5, 10, 20));
  // The key moves from 0000000a_00000014 to 0000000b_00000014. If the old key stayed, a search for
  // paper 10 would return a medium that now has paper 11.
  medium_cache::update(medium(5, 11, 20));
  medium_cache::update(medium(7, 1, 1));  // not cached: nothing
  BoardMediumDBEnt found{};
  EXPECT_FALSE(medium_cache::find_by_pair(10, 20, &found));
  ASSERT_TRUE(medium_cache::find_by_pair(11, 20, &found));
  EXPECT_EQ(found.id, 5);
  // One entry means that the update replaced medium 5 in place and did not insert the unknown
  // medium 7.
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
  // A marker: the flags below leave out BOARD_COPY_HEADER, so find must not write to the caller's
  // node.
  std::strcpy(found.node.key, "caller's");
  ASSERT_TRUE(board_cache::find(7, &found, BOARD_COPY_BASIC | BOARD_COPY_SLOTS | BOARD_COPY_KIND));
  EXPECT_EQ(found.cal, 4.0f);
  EXPECT_EQ(found.liners[1].paperId, 2);
  EXPECT_STREQ(found.node.key, "caller's");

  // The cached copy has the initial header.
  BoardDBEnt header = board(0, {}, {});
  // Another marker, which the header copy must overwrite. The result is an empty key, not
  // "node-7", because add did not keep the header of the board it was given.
  std::strcpy(header.node.key, "x");
  ASSERT_TRUE(board_cache::find(7, &header, BOARD_COPY_HEADER));
  EXPECT_STREQ(header.node.key, "");
  EXPECT_EQ(header.node.nodeKind, BOARD_NODE_BOARD);

  // An update replaces the slots as a whole instead of merging them: the new board has one liner,
  // so the second liner's paper goes from 2 to 0.
  board_cache::update(other);
  ASSERT_TRUE(board_cache::find(7, &found, BOARD_COPY_ALL));
  EXPECT_EQ(found.cal, 9.0f);
  EXPECT_EQ(found.liners[1].paperId, 0);
  board_cache::update(board(8, {}, {}));  // not cached: nothing
  EXPECT_FALSE(board_cache::find(8, &found, BOARD_COPY_ALL));

  // The cached board now has cal 9 while b still has 4, so the removal has to go by id and not by
  // content.
  board_cache::remove(b);
  EXPECT_FALSE(board_cache::find(7, &found, BOARD_COPY_ALL));
  EXPECT_TRUE(board_cache::empty());
}

TEST_F(CatalogueCacheTest, OnlyAFillFromTheWholeListMakesACacheWhole) {
  // Id 1 comes twice, first with no liner and then with paper 5, so three listed boards give two
  // entries.
  fake().boards = {board(1, {}, {}), board(2, {}, {}), board(1, {5}, {})};
  // Id 9 is not in the list. If the fill merged instead of replacing, the size below would be 3.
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
  // The cache is already whole, so this call must not load: the count stays at 1.
  board_cache::make_whole();
  EXPECT_EQ(fake().board_loads, 1);

  board_cache::clear();
  EXPECT_FALSE(board_cache::complete());
  // An empty catalogue still makes a whole (empty) cache.
  fake().boards.clear();
  // The first call loads the empty list and the second must not. Wholeness is therefore a mark of
  // its own; judging it by the number of entries would load again and bring the count to 3.
  board_cache::make_whole();
  board_cache::make_whole();
  EXPECT_EQ(fake().board_loads, 2);
  EXPECT_TRUE(board_cache::complete());
  EXPECT_TRUE(board_cache::empty());

  fake().mediums = {medium(1, 2, 3)};
  // The fill must drop the pair entry of this partial medium as well, which the lookup of (5, 6)
  // below checks.
  medium_cache::add(medium(4, 5, 6));
  EXPECT_FALSE(medium_cache::complete());
  medium_cache::make_whole();
  EXPECT_TRUE(medium_cache::complete());
  BoardMediumDBEnt m{};
  EXPECT_FALSE(medium_cache::find_by_pair(5, 6, &m));
  EXPECT_TRUE(medium_cache::find_by_pair(2, 3, &m));
}

TEST_F(CatalogueCacheTest, AFailedFillLeavesTheCacheEmptyAndPassesTheRecordOn) {
  // Function pointers let the same steps run on both caches; entity is the name the exception must
  // carry for each.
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
    // The round before left the failure switched on, so it is switched off before the good fill.
    fake().fail = false;
    c.fill();
    // The cache has to hold entries first; otherwise being empty after the failure would prove
    // nothing.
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
    // With the mark left unset, a later make_whole loads again instead of taking the emptied cache
    // for an empty catalogue.
    EXPECT_FALSE(c.complete());
  }
}

TEST_F(CatalogueCacheTest, AFillWithoutItsLoaderIsAClearError) {
  // This entry shows that the fill empties the cache even when it has no loader to call.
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
  // The list holds pointers to the node header inside each record, not to the record itself.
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
  // A kind that is neither folder nor board, which store has to skip.
  odd->node.nodeKind = 5;
  tree = {&folder->node, nullptr, &odd->node, &b->node};
  hierarchy_cache::store(tree);
  EXPECT_EQ(hierarchy_cache::size(), 2u);  // the null and the unknown node are left out
  // The kind is put back before the release, since in a list of node headers only nodeKind tells
  // which record type a pointer belongs to.
  odd->node.nodeKind = BOARD_NODE_FOLDER;
  DB_FreeBoardHierarchy(tree);  // the cache holds its own copies

  ASSERT_TRUE(hierarchy_cache::take(caller));  // releases the caller's node first
  ASSERT_EQ(caller.size(), 2u);
  ASSERT_EQ(caller[0]->nodeKind, BOARD_NODE_FOLDER);
  // The cast back from header to record is valid only for the matching kind, so the kind is
  // asserted first.
  const auto* f = reinterpret_cast<BoardFolderDBEnt*>(caller[0]);
  EXPECT_EQ(f->id, 3);
  EXPECT_STREQ(f->folderName, "Single wall");
  EXPECT_STREQ(f->node.key, "f3");
  ASSERT_EQ(caller[1]->nodeKind, BOARD_NODE_BOARD);
  const auto* cb = reinterpret_cast<BoardDBEnt*>(caller[1]);
  EXPECT_EQ(cb->id, 8);
  EXPECT_STREQ(cb->node.parentKey, "f3");
  EXPECT_EQ(cb->liners[0].paperId, 12);
  // Taking copies the nodes out and leaves the cache filled; the caller owns and releases what it
  // received.
  EXPECT_EQ(hierarchy_cache::size(), 2u);
  DB_FreeBoardHierarchy(caller);
}

TEST_F(CatalogueCacheTest, FlutesAreCachedInMetricAndHandedOutInTheAskedUnits) {
  // 0.15748 inch times 25.4 is about 3.99999 mm, hence the tolerance around 4.0 below. The second
  // argument of add gives the units of the record: 0 for inch, 1 for metric.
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
  // Metric in and metric out needs no conversion, so the height is compared exactly.
  EXPECT_EQ(out.height, 5.0f);

  std::vector<BoardFluteDBEnt*> list;
  BoardFluteDBEnt* f9 = nullptr;
  BoardFluteDBEnt* f1 = nullptr;
  DB_NewBoardFluteEnt(f9);
  DB_NewBoardFluteEnt(f1);
  *f9 = flute(9, 3.0f);
  *f1 = flute(1, 4.0f);
  // Stored as 9 then 1, so the order 1, 9 seen later comes from the cache and not from this list.
  list = {f9, f1};
  flute_cache::store(list, 1);
  DB_FreeBoardFluteEntList(list);
  EXPECT_TRUE(flute_cache::complete());
  EXPECT_FALSE(flute_cache::find(2, 1, &out));  // the store replaced the entries

  BoardFluteDBEnt* held = nullptr;
  DB_NewBoardFluteEnt(held);
  // Unlike the hierarchy's take, this one keeps what the list already holds: the result is held,
  // flute 1, flute 9.
  list = {held};
  EXPECT_TRUE(flute_cache::take(list, 0));  // appended, in id order, in inch
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], held);
  EXPECT_EQ(list[1]->id, 1);
  EXPECT_EQ(list[2]->id, 9);
  EXPECT_NEAR(list[2]->height, 3.0f / 25.4f, 1e-6f);
  DB_FreeBoardFluteEntList(list);
}

}  // namespace
}  // namespace zurav::catalogue
