// The flute operations against each store: units, the flute cache and its
// whole mark, the list that answers at once, the users of a flute and the
// failure paths.
#include <gtest/gtest.h>

#include "catalogue/catalogue_test_util.h"
#include "contract/classes/flute.h"

namespace zurav::catalogue::test {
namespace {

class FluteOps : public CatalogueTest {};

// EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a value.
// After a failed read the caller still gets the record and its own checks go on.
BoardFluteDBEnt read_flute(int32_t id, unsigned char metric) {
  BoardFluteDBEnt f;
  DB_InitBoardFluteEnt(&f);
  f.id = id;
  EXPECT_TRUE(DB_GetBoardFlute(metric, &f)) << "flute " << id;
  return f;
}

// Starts from an empty list, as a list with records would be answered without a read. With caching
// on and the cache not whole, the call also fills the cache and makes it whole; several tests call
// it for that effect.
size_t flute_count(unsigned char metric = 1) {
  std::vector<BoardFluteDBEnt*> list;
  DB_GetAllBoardFlutes(metric, list);
  const size_t n = list.size();
  DB_FreeBoardFluteEntList(list);
  return n;
}

TEST_P(FluteOps, ReadsInBothUnitSystemsAndTheTakeUpFactorIsNeverConverted) {
  BoardFluteDBEnt f = added_flute("B", 4.0f, 6.5f, 1.45f);
  // The insert puts Id = 0 and the record gets its new id back. Without one, the reads below would
  // look for the wrong flute.
  ASSERT_NE(f.id, 0);
  const BoardFluteDBEnt inch = read_flute(f.id, 0);
  EXPECT_NEAR(inch.height, 0.15748f, 1e-5);
  EXPECT_FLOAT_EQ(inch.height, 4.0f / 25.4f);
  EXPECT_FLOAT_EQ(inch.takeUpFactor, 1.45f);
  EXPECT_STREQ(inch.code, "B");
  const BoardFluteDBEnt mm = read_flute(f.id, 1);
  EXPECT_FLOAT_EQ(mm.height, 4.0f);
  EXPECT_FLOAT_EQ(mm.pitch, 6.5f);

  BoardFluteDBEnt missing;
  DB_InitBoardFluteEnt(&missing);
  missing.id = f.id + 1000;
  EXPECT_FALSE(DB_GetBoardFlute(1, &missing));
}

TEST_P(FluteOps, CodesKeepFourCharactersAndLongerOnesAreRefused) {
  BoardFluteDBEnt f = added_flute("EBCA", 7.0f, 9.0f, 1.5f);
  EXPECT_STREQ(read_flute(f.id, 1).code, "EBCA");
  // Five characters fit the 8-byte field of the record, so the builder accepts them. The write
  // allows 5 bytes including the terminator, and EBCAX leaves no room for it.
  BoardFluteDBEnt longer = make_flute("EBCAX", 7.0f, 9.0f, 1.5f);
  expect_throws([&] { DB_AddNewBoardFlute(&longer); },
                {"Board Flute", 204, "write_record",
                 "the text of Code has no terminator within its 5 bytes"});
  EXPECT_EQ(flute_count(), 1u);
}

TEST_P(FluteOps, WithTheCacheOnAnImperialListThenAMetricReadGiveMetricValues) {
  BoardFluteDBEnt f = added_flute("C", 4.0f, 8.0f, 1.45f);
  caching_on();
  std::vector<BoardFluteDBEnt*> list;
  // The cache is filled from an imperial read here, so what it was given is in inches.
  DB_GetAllBoardFlutes(0, list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_FLOAT_EQ(list[0]->height, 4.0f / 25.4f);
  DB_FreeBoardFluteEntList(list);
  // From here on a query would fail, so the values below can only come from the cache.
  control_testing::fail_execute(kFluteClsid, -1, 5, "not from the cache");
  const BoardFluteDBEnt mm = read_flute(f.id, 1);
  // A tolerance, not equality: the 4 mm went through inches in single precision and back.
  EXPECT_NEAR(mm.height, 4.0f, 1e-5);
  EXPECT_NEAR(mm.pitch, 8.0f, 1e-5);
  EXPECT_EQ(flute_count(), 1u) << "the whole cache answers the list";
}

TEST_P(FluteOps, AListThatHoldsRecordsAnswersAtOnce) {
  added_flute("B", 3.0f, 6.0f, 1.3f);
  for (bool cached : {false, true}) {
    SCOPED_TRACE(cached ? "cache on" : "cache off");
    if (cached) caching_on();
    std::vector<BoardFluteDBEnt*> list;
    BoardFluteDBEnt* mine = nullptr;
    DB_NewBoardFluteEnt(mine);
    list.push_back(mine);
    control_testing::fail_execute(kFluteClsid, -1, 5, "no query expected");
    // With caching on, a whole cache would be asked before the check for a filled list. This cache
    // was never loaded, so in both rounds the list returns as it came.
    DB_GetAllBoardFlutes(1, list);
    // The plan must go before the next round.
    control_testing::clear();
    EXPECT_EQ(list.front(), mine);
    EXPECT_EQ(list.size(), 1u) << "the cache is not whole yet";
    DB_FreeBoardFluteEntList(list);
  }
}

TEST_P(FluteOps, AFluteAddedIntoAnEmptyCacheDoesNotShortenTheList) {
  added_flute("A", 5.0f, 9.0f, 1.5f);
  added_flute("B", 3.0f, 6.0f, 1.3f);
  caching_on();
  added_flute("C", 4.0f, 8.0f, 1.4f);  // the cache holds this one only
  // The cache holds one flute but is not marked whole, so the list reads the database: A, B and C.
  // Trusting the cache would give 1.
  EXPECT_EQ(flute_count(), 3u);
  added_flute("E", 1.5f, 3.0f, 1.2f);  // the cache is whole now and stays so
  // Only selects fail, so the count of 4 shows that E was added to the whole cache.
  control_testing::fail_execute(kFluteClsid, frame::ACTION_SELECT, 5, "not from the cache");
  EXPECT_EQ(flute_count(), 4u);
}

TEST_P(FluteOps, ChangesMadeWithTheCacheOffLeaveNoStaleCache) {
  BoardFluteDBEnt f = added_flute("B", 3.0f, 6.0f, 1.3f);
  caching_on();
  EXPECT_EQ(flute_count(), 1u);  // whole
  cache::clear_flags();          // the flag goes off, the whole cache stays
  // With the flag off, the change empties the cache. Had it survived, the count below would be 1
  // and the height 3.0.
  added_flute("C", 4.0f, 8.0f, 1.4f);
  f.height = 3.5f;
  DB_SetBoardFlute(&f);
  caching_on();
  EXPECT_EQ(flute_count(), 2u);
  EXPECT_FLOAT_EQ(read_flute(f.id, 1).height, 3.5f);
}

TEST_P(FluteOps, UpdateAndDeleteKeepTheCacheInStep) {
  BoardFluteDBEnt f = added_flute("B", 3.0f, 6.0f, 1.3f);
  caching_on();
  EXPECT_EQ(flute_count(), 1u);
  f.pitch = 7.0f;
  DB_SetBoardFlute(&f);
  EXPECT_FLOAT_EQ(read_flute(f.id, 1).pitch, 7.0f);

  DB_DeleteBoardFlute(&f);
  BoardFluteDBEnt gone;
  DB_InitBoardFluteEnt(&gone);
  gone.id = f.id;
  // The lookup reloads the list into the emptied cache, misses there and then asks the database by
  // key as well.
  EXPECT_FALSE(DB_GetBoardFlute(1, &gone)) << "the delete emptied the cache; the refill lacks it";
  EXPECT_EQ(flute_count(), 0u);
  EXPECT_NO_THROW(DB_DeleteBoardFlute(&f)) << "a flute already gone is no failure";
  expect_throws([&] { DB_SetBoardFlute(&f); },
                {"Board Flute", 11, "fluteObject->Execute(ACTION_UPDATE)", kAnyMessage});
}

TEST_P(FluteOps, UsersOfAFluteAreTheBoardsWhoseMediumsUseIt) {
  BoardFluteDBEnt b = added_flute("B", 3.0f, 6.0f, 1.3f);
  BoardFluteDBEnt c = added_flute("C", 4.0f, 8.0f, 1.4f);
  BoardFluteDBEnt unused = added_flute("E", 1.5f, 3.0f, 1.2f);
  BoardDBEnt paper = added_paper("P", 1);
  BoardDBEnt board = make_board("BC", 2);
  board.liners[0].paperId = paper.id;
  board.mediums[0].paperId = paper.id;
  // Flute B is in the first medium and C in the second, so the search for C has to look past the
  // first slot.
  board.mediums[0].fluteId = b.id;
  board.liners[1].paperId = paper.id;
  board.mediums[1].paperId = paper.id;
  board.mediums[1].fluteId = c.id;
  DB_AddNewBoard(&board);

  std::vector<BoardDBEnt*> users;
  EXPECT_TRUE(DB_BoardFluteHasDependents(&c, users));
  ASSERT_EQ(users.size(), 1u);
  EXPECT_EQ(users[0]->id, board.id);
  EXPECT_EQ(users[0]->mediums[1].mediumId, board.mediums[1].mediumId);
  // The free must also leave the list empty, since it is passed on again below and expected to
  // stay empty for the unused flute.
  DB_FreeBoardEntList(users);
  EXPECT_TRUE(board_cache::empty()) << "with caching off the search keeps nothing";
  EXPECT_FALSE(DB_BoardFluteHasDependents(&unused, users));
  EXPECT_TRUE(users.empty());
}

TEST_P(FluteOps, FailuresCarryTheFlutesEntityAndContexts) {
  BoardFluteDBEnt f = added_flute("B", 3.0f, 6.0f, 1.3f);
  BoardFluteDBEnt copy = f;
  // Stays empty because the planned failure stops the list. If it held records, the call would
  // return at once and never reach the failure.
  std::vector<BoardFluteDBEnt*> list;
  const std::vector<frame::test::ExecuteCase> cases = {
      {frame::ACTION_SELECT,
       4,
       {"get", [&] { DB_GetBoardFlute(1, &copy); }},
       "fluteObject->Execute(ACTION_SELECT)"},
      {frame::ACTION_SELECT,
       5,
       {"list", [&] { DB_GetAllBoardFlutes(1, list); }},
       "fluteObject->Execute(ACTION_SELECT)"},
      {frame::ACTION_INSERT,
       5,
       {"add", [&] { DB_AddNewBoardFlute(&copy); }},
       "fluteObject->Execute(ACTION_INSERT)"},
      {frame::ACTION_UPDATE,
       4,
       {"set", [&] { DB_SetBoardFlute(&copy); }},
       "fluteObject->Execute(ACTION_UPDATE)"},
      {frame::ACTION_DELETE,
       5,
       {"delete", [&] { DB_DeleteBoardFlute(&copy); }},
       "fluteObject->Execute(ACTION_DELETE)"},
  };
  frame::test::expect_execute_failures(cases, kFluteClsid, "Board Flute", "planned");
  // Replaces the failing Execute by a failing creation, which is reported with the creation
  // context and not with that of the select.
  control_testing::fail_creation(kFluteClsid);
  expect_throws([&] { DB_GetBoardFlute(1, &copy); },
                {"Board Flute", 201, "dbFlute->CreateDispatch", ""});
  expect_throws([] { DB_AddNewBoardFlute(nullptr); },
                {"Board Flute", 204, "DB_AddNewBoardFlute", "the flute record is null"});
  // The count needs a working object again, so the creation failure must have been used up by the
  // one call above. It also shows that no failed add or delete changed the table.
  EXPECT_EQ(flute_count(), 1u);
}

// The TEST_P bodies above are only patterns; this line makes them run, once for each store.
ZURAV_INSTANTIATE_STORES(FluteOps);

}  // namespace
}  // namespace zurav::catalogue::test
