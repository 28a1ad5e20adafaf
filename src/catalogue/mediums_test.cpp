// The medium read against each store: by id and by its (paper, flute) pair,
// from the database and from the medium cache, and its failures.
#include <gtest/gtest.h>

#include "catalogue/catalogue_test_util.h"

namespace zurav::catalogue::test {
namespace {

class MediumOps : public CatalogueTest {
 protected:
  BoardMediumDBEnt made;  // a medium of a stored board
  void SetUp() override {
    CatalogueTest::SetUp();
    if (IsSkipped()) return;
    const BoardFluteDBEnt f = added_flute("B", 3.0f, 6.0f, 1.3f);
    const BoardDBEnt paper = added_paper("P", 1);
    BoardDBEnt board = make_board("SW", 2);
    board.liners[0].paperId = paper.id;
    board.mediums[0].paperId = paper.id;
    board.mediums[0].fluteId = f.id;
    DB_AddNewBoard(&board);
    made = medium_of(paper.id, f.id);
    ASSERT_NE(made.id, 0);
    ASSERT_EQ(made.id, board.mediums[0].mediumId);
  }
};

TEST_P(MediumOps, ReadsByIdAndByPairFromTheDatabaseAndTheCache) {
  for (bool cached : {false, true}) {
    SCOPED_TRACE(cached ? "cache on" : "cache off");
    if (cached) caching_on();
    BoardMediumDBEnt by_id;
    DB_InitBoardMediumEnt(&by_id);
    by_id.id = made.id;
    ASSERT_TRUE(DB_GetBoardMedium(&by_id));
    EXPECT_EQ(by_id.paperId, made.paperId);
    EXPECT_EQ(by_id.fluteId, made.fluteId);
    EXPECT_EQ(by_id.entityKind, BOARD_ENTITY_MEDIUM);
    EXPECT_EQ(medium_of(made.paperId, made.fluteId).id, made.id);

    BoardMediumDBEnt missing;
    DB_InitBoardMediumEnt(&missing);
    missing.id = made.id + 100;
    missing.paperId = 5;
    EXPECT_FALSE(DB_GetBoardMedium(&missing));
    EXPECT_EQ(missing.paperId, 5) << "a medium not found leaves the record alone";
    EXPECT_EQ(medium_of(made.paperId, made.fluteId + 100).id, 0);
  }
  // The cache is whole now: the database is not asked.
  control_testing::fail_execute(kMediumClsid, -1, 5, "not from the cache");
  EXPECT_EQ(medium_of(made.paperId, made.fluteId).id, made.id);
}

TEST_P(MediumOps, FailuresCarryTheMediumsEntityAndContexts) {
  control_testing::fail_execute(kMediumClsid, frame::ACTION_SELECT, 4, "planned");
  BoardMediumDBEnt m = made;
  expect_throws([&] { DB_GetBoardMedium(&m); },
                {"Board Medium", 4, "mediumObject->Execute(ACTION_SELECT)", "planned"});
  control_testing::fail_creation(kMediumClsid);
  expect_throws([&] { DB_GetBoardMedium(&m); },
                {"Board Medium", 201, "dbMedium->CreateDispatch", ""});
  expect_throws([] { DB_GetBoardMedium(nullptr); },
                {"Board Medium", 204, "DB_GetBoardMedium", "the medium record is null"});

  // The cache fill's list failure passes on and leaves the cache empty.
  caching_on();
  control_testing::fail_next(kMediumClsid, 4, "next failed");
  expect_throws([&] { DB_GetBoardMedium(&m); },
                {"Board Medium", 4, "mediumObject->Next()", "next failed"});
  EXPECT_TRUE(medium_cache::empty());
}

ZURAV_INSTANTIATE_STORES(MediumOps);

}  // namespace
}  // namespace zurav::catalogue::test
