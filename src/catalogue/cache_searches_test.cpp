// The dependency searches over the board and medium caches: the boards that
// use a paper and the boards that use a flute.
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
// Searches.

// Paper 100 is a liner itself and the paper of medium 50; medium 51 is made
// of another paper. Each construction is the only board of the catalogue.
TEST_F(CatalogueCacheTest, PaperUsersWalkEachConstructionToItsFirstEmptyLayer) {
  // The vectors give slot values in order, with 0 for an empty slot, and `used` says whether the
  // walk in uses_paper meets paper 100 or medium 50 before a required slot is empty. Only liner
  // slots 3 and 5 may be empty without ending it. With liners 1, 2, 3, 0 and mediums 51, 51, 50
  // the walk skips the empty liner 3B and matches 50; with liners 1, 2, 0, 100 it ends at the
  // third liner and reaches neither 100 nor 50.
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
    // A whole cache is not loaded again, so without this release each later case would be answered
    // from the first case's board.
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
  // Board 9 matches by its liner and board 3 through medium 50, while board 5 has only medium 51
  // and stays out. The loader's order 9, 3, 5 must come out as 3, 9.
  fake().boards = {board(9, {100}, {}), board(3, {1}, {50}), board(5, {1}, {51})};
  fake().boards[0].transparency = 0.5f;
  fake().mediums = {medium(50, 100, 3), medium(51, 101, 3)};
  // An entry already in the list shows that the search appends and does not replace.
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
  // Flute 9 gives the medium ids 60 and 62. Board 2 matches at its second slot, and board 3 stops
  // at the 0 before it reaches 60.
  fake().mediums = {medium(60, 1, 9), medium(61, 2, 8), medium(62, 3, 9)};
  fake().boards = {board(1, {1}, {60}),         board(2, {1, 2}, {61, 62}),
                   board(3, {1, 2, 3}, {61, 0, 60}), board(4, {1}, {}),
                   board(5, {1, 2}, {61, 61})};
  std::vector<BoardDBEnt*> users;
  flute_users(9, users);
  EXPECT_EQ(ids_of(users), (std::set<int32_t>{1, 2}));
  // The next search appends to the same vector, so the empty check after it also needs this call
  // to leave the vector empty.
  DB_FreeBoardEntList(users);
  flute_users(7, users);
  EXPECT_TRUE(users.empty());
}

TEST_F(CatalogueCacheTest, ASearchMakesPartlyFilledCachesWholeFirst) {
  // Single finds left one user in each cache; the search must see them all.
  board_cache::add(board(1, {100}, {}));
  medium_cache::add(medium(50, 100, 3));
  // Board 3 is found only through medium 52, which the single add did not cache, so filling the
  // board cache alone would miss it.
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
  // Both caches are made whole before anything is appended, so the throw comes while `users` still
  // holds just `held`, which the test must free itself.
  EXPECT_THROW(paper_users(100, users), CDBCException);
  ASSERT_EQ(users.size(), 1u);
  EXPECT_EQ(users[0], held);
  EXPECT_TRUE(board_cache::empty());
  DB_FreeBoardEntList(users);
}

}  // namespace
}  // namespace zurav::catalogue
