// The flush and refresh routines of the board catalogue caches, reached
// through the cache switch, and their release at unload.
#include "catalogue/caches.h"

#include <gtest/gtest.h>

#include <vector>

#include "cache/cache.h"
#include "catalogue/cache_fixture.h"
#include "zurav/cache.h"

namespace zurav::catalogue {
namespace {

using namespace zurav::catalogue::cache_test;

// Fills the caches from the fake catalogue, works the cache switch, and then checks what the
// caches hold and how often the fake loaders ran. fill_every_cache ends by zeroing the load
// counters, so later counts belong to the routine under test. The switch has to be turned on
// before the fill, because the fake loaders store the tree and the flutes under their flags. Here
// a single add to the board cache is enough to register the routines for boards and flutes alike.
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
  // An emptied cache must also stop claiming to hold the whole catalogue, or a later search could
  // take the missing entries for missing records.
  EXPECT_FALSE(board_cache::complete());
  EXPECT_FALSE(medium_cache::complete());
  EXPECT_FALSE(flute_cache::complete());
  // A flush lets go of the entries without loading them again.
  EXPECT_EQ(fake().hierarchy_loads + fake().medium_loads + fake().flute_loads, 0);
}

TEST_F(CatalogueCacheTest, FlushingFlutesLeavesTheBoardCaches) {
  // The tree check at the end relies on this also turning on the flag for boards, since the fake
  // loader stores the tree under that one.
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
  // The catalogue changes after the caches were filled, so finding the new board, medium and flute
  // in them proves a real reload.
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
  // Set after the fill, so the caches are full when the refresh begins. Each loader throws with
  // one record already in its list; that partial list must not be kept, and the switch still
  // answers true.
  fake().fail = true;
  EXPECT_TRUE(set_cache(DB_CACHE_REFRESH, DB_CACHE_ALL));
  EXPECT_TRUE(no_catalogue_cache_holds_anything());
}

TEST_F(CatalogueCacheTest, RoutinesDoNothingWithTheFlagOffOrAnEmptyTree) {
  fill_every_cache();  // filled whatever the flag, as some operations do
  // Added by hand because the fake flute loader stores nothing while the flag is off.
  flute_cache::add(flute(3, 4.0f), 1);
  EXPECT_FALSE(set_cache(DB_CACHE_FLUSH, DB_CACHE_BOARDS));
  EXPECT_FALSE(board_cache::empty());
  EXPECT_FALSE(flute_cache::empty());

  set_cache(DB_CACHE_ON, DB_CACHE_BOARDS);
  // The board cache keeps its entries through the refresh, which shows that the tree is checked
  // before anything is released.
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
  // The user field flag was turned on together with the others and has to survive switching the
  // boards off.
  EXPECT_TRUE(set_cache(DB_CACHE_QUERY, DB_CACHE_USER_FIELDS));
}

TEST_F(CatalogueCacheTest, UnloadReleasesEveryCacheWhateverTheFlags) {
  set_cache(DB_CACHE_ON, DB_CACHE_BOARDS);
  fill_every_cache();
  // Clears the flags directly, because switching the cache off would flush it first and leave
  // nothing for the unload to release.
  cache::clear_flags();
  cache::unload();
  EXPECT_TRUE(no_catalogue_cache_holds_anything());
}

}  // namespace
}  // namespace zurav::catalogue
