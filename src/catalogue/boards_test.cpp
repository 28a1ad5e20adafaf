// The board operations against each store: reads in both unit systems and
// from the cache, the mediums a change creates and deletes, the dependency
// query, the board papers, replace, the searches and their failure paths.
#include <gtest/gtest.h>

#include <cmath>

#include "catalogue/catalogue_test_util.h"
#include "contract/classes/board.h"
#include "contract/classes/medium.h"

namespace zurav::catalogue::test {
namespace {

// Runs each board operation through its public function, then checks the outcome by a fresh read,
// an existence query or a count, so that the caller's record alone does not decide a test.
// Failures are injected through control_testing just before the call that should meet them.
// BoardOps covers the operations that throw on failure, and most of its tests share the board
// built by make_double_wall. BoardSearch covers the operations that answer with an int code, and
// keeps a control loaded from SetUp to TearDown.
class BoardOps : public CatalogueTest {};

TEST_P(BoardOps, AddedBoardReadsBackInBothUnitSystemsAndFromTheCache) {
  BoardDBEnt b = make_board("K125", 1);
  // Set in millimetres: the inch read further down must give 4.064 / 25.4 = 0.16.
  b.cal = 4.064f;
  DB_AddNewBoard(&b);
  ASSERT_NE(b.id, 0);
  EXPECT_NE(b.node.key[0], '\0') << "the insert fills the hierarchy header";
  EXPECT_EQ(b.node.nodeKind, BOARD_NODE_BOARD);

  BoardDBEnt metric = read_board(b.id, 1);
  expect_same_board(metric, b);
  EXPECT_EQ(metric.workspace, 0);
  EXPECT_EQ(metric.node.key[0], '\0') << "a read leaves the header alone";

  // The second argument picks the units, 0 for inch and 1 for metric. The two weights are divided
  // by 4882.4277, while the test value and the transparency must come back unconverted.
  BoardDBEnt inch = read_board(b.id, 0);
  EXPECT_NEAR(inch.cal, 0.16f, 1e-6);
  EXPECT_FLOAT_EQ(inch.testVal, b.testVal) << "the test value is never converted";
  EXPECT_NEAR(inch.basisWeight, b.basisWeight / 4882.4277f, 1e-6);
  EXPECT_NEAR(inch.weightPerArea, b.weightPerArea / 4882.4277, 1e-6);
  EXPECT_FLOAT_EQ(inch.transparency, b.transparency);

  // With the cache on, the second read is the cache's and gives the same value.
  caching_on();
  BoardDBEnt first = read_board(b.id, 0);
  // Armed after the first read has filled the cache: a second read that went to the store would
  // meet this failure, so equal values also show that no select was run.
  control_testing::fail_execute(kBoardClsid, frame::ACTION_SELECT, 5, "not from the cache");
  BoardDBEnt second = read_board(b.id, 0);
  EXPECT_EQ(second.cal, first.cal);
  EXPECT_EQ(second.entityKind, BOARD_ENTITY_BOARD);
  expect_same_board(second, first);
}

TEST_P(BoardOps, AMissingBoardIsNotFoundAndItsRecordStaysAsItWas) {
  BoardDBEnt b = make_board("NONE", 2);
  b.id = 424242;
  // The snapshot is taken after the id is set, so the comparison of whole records covers the id as
  // well. A missing board is reported by the result 0, not by an exception.
  const BoardDBEnt before = b;
  EXPECT_EQ(DB_GetBoard(1, &b), 0);
  EXPECT_EQ(std::memcmp(&b, &before, sizeof b), 0);
}

TEST_P(BoardOps, NullRecordsAreRefusedWithAClearError) {
  // Captured by reference in the last table entry, so it has to outlive the loop that runs the
  // operations.
  std::vector<BoardDBEnt*> users;
  const std::vector<NamedOp> ops = {
      {"DB_GetBoard", [] { DB_GetBoard(1, nullptr); }},
      {"DB_SetBoard", [] { DB_SetBoard(nullptr); }},
      {"DB_AddNewBoard", [] { DB_AddNewBoard(nullptr); }},
      {"DB_DeleteBoard", [] { DB_DeleteBoard(nullptr); }},
      {"DB_BoardReplaceBoard", [] { DB_BoardReplaceBoard(nullptr, 1); }},
      {"DB_BoardHasDependents", [&] { DB_BoardHasDependents(nullptr, users); }},
  };
  for (const NamedOp& op : ops) {
    SCOPED_TRACE(op.name);
    // The error must carry the name of the operation that was called, which is why each entry's
    // name is also the expected text. SCOPED_TRACE names the entry when one of them fails.
    expect_throws(op.run, {"Board", 204, op.name, "the board record is null"});
  }
  expect_throws([] { DB_SaveBoardXML(nullptr); },
                {"Board", 204, "DB_SaveBoardXML", "the file path is null"});
  // Kept out of the table because a null record is accepted here and the call simply returns.
  EXPECT_NO_THROW(DB_GetBoardPapers(1, nullptr));
}

// A double-wall board: liners 1, 2 and 3A, mediums 1 and 2 named by their
// (paper, flute) pairs.
struct DoubleWall {
  BoardFluteDBEnt b_flute, c_flute;
  // Papers are board records too: the ids of these three go into the paperId fields of the board's
  // slots.
  BoardDBEnt kraft, test, fluting;
  BoardDBEnt board;
};

// Flutes and papers are added first because the board's slots refer to them by the ids those
// inserts give. The medium slots get a paper and a flute but no mediumId; DB_AddNewBoard finds or
// creates the medium and writes its id back into the record, so the returned copy holds ids that
// the tests can use directly.
DoubleWall make_double_wall() {
  DoubleWall w;
  w.b_flute = added_flute("B", 3.0f, 6.5f, 1.32f);
  w.c_flute = added_flute("C", 4.0f, 8.0f, 1.45f);
  w.kraft = added_paper("KRAFT", 10);
  w.test = added_paper("TEST", 11);
  w.fluting = added_paper("FLUT", 12);
  w.board = make_board("BC-DW", 20);
  w.board.liners[0].paperId = w.kraft.id;
  w.board.liners[1].paperId = w.test.id;
  // Kraft fills two liner slots on purpose, so tests can check that a replace reaches both and
  // that a dependency query lists the board once.
  w.board.liners[2].paperId = w.kraft.id;
  w.board.mediums[0].paperId = w.fluting.id;
  w.board.mediums[0].fluteId = w.b_flute.id;
  w.board.mediums[1].paperId = w.fluting.id;
  w.board.mediums[1].fluteId = w.c_flute.id;
  DB_AddNewBoard(&w.board);
  return w;
}

TEST_P(BoardOps, AddCreatesTheMediumsOfItsSlotsOnce) {
  DoubleWall w = make_double_wall();
  // Looked up by pair in the store, independently of the board, and then compared with both the
  // caller's record and a fresh read. This catches an id that was written to one of them but not
  // to the other.
  const BoardMediumDBEnt m1 = medium_of(w.fluting.id, w.b_flute.id);
  const BoardMediumDBEnt m2 = medium_of(w.fluting.id, w.c_flute.id);
  ASSERT_NE(m1.id, 0);
  ASSERT_NE(m2.id, 0);
  EXPECT_EQ(w.board.mediums[0].mediumId, m1.id);
  EXPECT_EQ(w.board.mediums[1].mediumId, m2.id);
  BoardDBEnt stored = read_board(w.board.id);
  EXPECT_EQ(stored.mediums[0].mediumId, m1.id);
  EXPECT_EQ(stored.mediums[1].mediumId, m2.id);
  EXPECT_EQ(stored.liners[2].paperId, w.kraft.id);

  // A second board on the same pair reuses the medium.
  BoardDBEnt other = make_board("B-SW", 21);
  other.liners[0].paperId = w.test.id;
  other.mediums[0].paperId = w.fluting.id;
  other.mediums[0].fluteId = w.b_flute.id;
  DB_AddNewBoard(&other);
  // The pair (fluting, B flute) already has a medium from the double-wall board, so the add must
  // hand back that id instead of creating a second medium for the same pair.
  EXPECT_EQ(other.mediums[0].mediumId, m1.id);
}

TEST_P(BoardOps, SetReplacesAMediumAndDeletesTheOldOneUnlessStillUsed) {
  DoubleWall w = make_double_wall();
  // Saved before any change, because the loop replaces this medium in its first pass and the check
  // after the loop still needs the original id.
  const int32_t old_second = w.board.mediums[1].mediumId;
  const int32_t first = w.board.mediums[0].mediumId;

  // Another board still uses the first medium.
  BoardDBEnt other = make_board("B-SW", 21);
  other.liners[0].paperId = w.test.id;
  // This board names the medium by its id instead of by a pair, and that reference alone must keep
  // the medium alive later on.
  other.mediums[0].mediumId = first;
  DB_AddNewBoard(&other);

  for (bool cached : {false, true}) {
    SCOPED_TRACE(cached ? "cache on" : "cache off");
    if (cached) caching_on();
    // The second slot moves to a new (paper, flute) pair.
    BoardDBEnt changed = read_board(w.board.id);
    const int32_t was = changed.mediums[1].mediumId;
    // The id is zeroed so that the new pair decides the medium; the set must then fill in the id
    // of the medium for that pair.
    changed.mediums[1].mediumId = 0;
    // Each pass needs a pair that is not yet in the slot. The first moves it from (fluting, C) to
    // (test, C), the second from (test, C) to (kraft, C). With the same paper in both passes, the
    // second would find its own medium again and the check against the previous id would fail.
    changed.mediums[1].paperId = cached ? w.kraft.id : w.test.id;
    changed.mediums[1].fluteId = w.c_flute.id;
    DB_SetBoard(&changed);
    ASSERT_NE(changed.mediums[1].mediumId, 0);
    EXPECT_NE(changed.mediums[1].mediumId, was);
    EXPECT_EQ(read_board(w.board.id).mediums[1].mediumId, changed.mediums[1].mediumId);
    EXPECT_FALSE(medium_exists(was)) << "the old medium is no longer used";
    EXPECT_EQ(medium_of(changed.mediums[1].paperId, w.c_flute.id).id, changed.mediums[1].mediumId);
  }
  EXPECT_FALSE(medium_exists(old_second));

  // The first slot changes too, but its medium is still used by the other board.
  caching_on();
  BoardDBEnt changed = read_board(w.board.id);
  changed.mediums[0].mediumId = 0;
  // The slot leaves (fluting, B) for (test, B). No slot of this board uses the old medium any
  // more, but the single-wall board still does, so it must survive.
  changed.mediums[0].paperId = w.test.id;
  changed.mediums[0].fluteId = w.b_flute.id;
  DB_SetBoard(&changed);
  EXPECT_TRUE(medium_exists(first));
}

TEST_P(BoardOps, DeleteRemovesTheNodeAndTheMediumsNothingElseUses) {
  DoubleWall w = make_double_wall();
  BoardDBEnt other = make_board("B-SW", 21);
  other.liners[0].paperId = w.test.id;
  other.mediums[0].mediumId = w.board.mediums[0].mediumId;
  DB_AddNewBoard(&other);

  // Counted after both boards are in the tree, so that the difference of one belongs to the delete
  // alone.
  const size_t nodes_before = tree_summary().size();
  DB_DeleteBoard(&w.board);
  EXPECT_FALSE(board_exists(w.board.id));
  EXPECT_EQ(tree_summary().size(), nodes_before - 1);
  EXPECT_TRUE(medium_exists(w.board.mediums[0].mediumId)) << "still used by the other board";
  EXPECT_FALSE(medium_exists(w.board.mediums[1].mediumId));
}

TEST_P(BoardOps, DependentsAsAPaperListTheBoardsThatUseIt) {
  DoubleWall w = make_double_wall();
  // Shares the fluting paper with the double-wall board but has no kraft, so the two queries below
  // must give different lists: one board for kraft and two for fluting.
  BoardDBEnt single = make_board("SW", 30);
  single.liners[0].paperId = w.test.id;
  single.mediums[0].paperId = w.fluting.id;
  single.mediums[0].fluteId = w.b_flute.id;
  single.liners[1].paperId = w.test.id;
  DB_AddNewBoard(&single);

  for (bool cached : {false, true}) {
    SCOPED_TRACE(cached ? "cache on" : "cache off");
    if (cached) {
      caching_on();
      // One board in the cache must not be taken for the whole catalogue: the fluting query still
      // has to find both boards.
      read_board(w.board.id);  // a cache that holds some boards only
    }
    std::vector<BoardDBEnt*> users;
    // The result 2 is a code, not a count: it is the same for kraft with one user and for fluting
    // with two. The board is listed once although kraft is in two of its liner slots.
    EXPECT_EQ(DB_BoardHasDependents(&w.kraft, users), 2);
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0]->id, w.board.id);
    // The list is used again for the next query, which appends to it, so it has to be freed and
    // emptied here for the size check of 2 to hold.
    DB_FreeBoardEntList(users);

    EXPECT_EQ(DB_BoardHasDependents(&w.fluting, users), 2);
    ASSERT_EQ(users.size(), 2u) << "both boards use it as a medium paper";
    DB_FreeBoardEntList(users);
    // With caching off the search keeps nothing for a later one.
    EXPECT_EQ(board_cache::empty(), !cached);
    EXPECT_EQ(medium_cache::empty(), !cached);
  }
  std::vector<BoardDBEnt*> users;
  // A board that no other board uses as a paper gives 0 and an empty list.
  EXPECT_EQ(DB_BoardHasDependents(&w.board, users), 0);
  EXPECT_TRUE(users.empty());

  // Another code is passed through and leaves the list alone.
  control_testing::fail_method(kBoardClsid, contract::board::HasDependents.id, 1, "");
  EXPECT_EQ(DB_BoardHasDependents(&w.kraft, users), 1);
  EXPECT_TRUE(users.empty());
}

TEST_P(BoardOps, PapersFillTheSlotsFromThePapersAndFlutes) {
  DoubleWall w = make_double_wall();
  // Read in inch and filled in inch below, so that the slot values and the board's own values
  // share one unit system.
  BoardDBEnt b = read_board(w.board.id, 0);
  b.liners[3].cal = 9.0f;  // an empty slot is left as it is
  CT_SET(b.liners[3].code, "untouched");
  DB_GetBoardPapers(0, &b);
  EXPECT_STREQ(b.liners[0].code, "KRAFT");
  EXPECT_STREQ(b.liners[0].description, "Board KRAFT");
  // The expected value is derived from the metric paper record, so it checks the conversion as
  // well as the copy. The slot's colour comes from the paper's outer diffuse colour.
  EXPECT_NEAR(b.liners[0].cal, w.kraft.cal / 25.4f, 1e-6);
  EXPECT_EQ(b.liners[0].colour, w.kraft.outClrDiffuse);
  EXPECT_STREQ(b.liners[1].code, "TEST");
  EXPECT_STREQ(b.liners[3].code, "untouched");
  EXPECT_EQ(b.liners[3].cal, 9.0f);

  // A medium slot draws on two records: code from the paper, and flute code, height and pitch from
  // the flute. A height of 4 mm becomes 4 / 25.4, about 0.157 inch.
  const BoardMediumSlot& m = b.mediums[1];
  EXPECT_EQ(m.paperId, w.fluting.id);
  EXPECT_EQ(m.fluteId, w.c_flute.id);
  EXPECT_STREQ(m.code, "FLUT");
  EXPECT_STREQ(m.fluteCode, "C");
  EXPECT_NEAR(m.fluteHeight, 4.0f / 25.4f, 1e-6);
  EXPECT_NEAR(m.flutePitch, 8.0f / 25.4f, 1e-6);

  // A paper that is gone leaves the slot as a fresh record has it.
  BoardDBEnt gone = b;
  gone.liners[0].paperId = 987654;
  DB_GetBoardPapers(1, &gone);
  EXPECT_STREQ(gone.liners[0].code, "");
  EXPECT_EQ(gone.liners[0].cal, 0.0f);
  EXPECT_EQ(gone.liners[0].colour, -1);
}

TEST_P(BoardOps, ReplaceMovesTheReferencesAndLeavesNoCachedBoardStale) {
  DoubleWall w = make_double_wall();
  BoardDBEnt other_paper = added_paper("OTHER", 40);
  caching_on();
  // This read puts the board in the cache with its old paper. Without it, the read after the
  // replace could come from the store and would say nothing about stale entries.
  EXPECT_EQ(read_board(w.board.id).liners[0].paperId, w.kraft.id);  // now cached
  DB_BoardReplaceBoard(&w.kraft, other_paper.id);
  const BoardDBEnt after = read_board(w.board.id);
  EXPECT_EQ(after.liners[0].paperId, other_paper.id);
  EXPECT_EQ(after.liners[2].paperId, other_paper.id);
  std::vector<BoardDBEnt*> users;
  EXPECT_EQ(DB_BoardHasDependents(&w.kraft, users), 0);
  EXPECT_TRUE(users.empty());

  // Here a failure code does become an exception, whose text names the call that failed and
  // carries the control's own message.
  control_testing::fail_method(kBoardClsid, contract::board::Replace.id, 5, "locked");
  expect_throws([&] { DB_BoardReplaceBoard(&w.test, other_paper.id); },
                {"Board", 5, "boardObject->Replace(newBoardID)", "locked"});
}

TEST_P(BoardOps, ListsEveryBoardInTheAskedUnitsAppendingToTheList) {
  BoardDBEnt a = added_paper("A", 1);
  BoardDBEnt b = added_paper("B", 2);
  std::vector<BoardDBEnt*> list;
  BoardDBEnt* kept = nullptr;
  DB_NewBoardEnt(kept);
  // An entry that is there before the call must stay first and keep its pointer; the two boards
  // read are appended after it, which makes three.
  list.push_back(kept);
  DB_GetAllBoards(0, list);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], kept);
  for (const BoardDBEnt* got : {list[1], list[2]}) {
    // Matched by id because the order in which the boards are listed is not part of what is
    // checked.
    const BoardDBEnt& want = got->id == a.id ? a : b;
    EXPECT_NEAR(got->cal, want.cal / 25.4f, 1e-6);
    EXPECT_STREQ(got->code, want.code);
    EXPECT_EQ(got->fluteTexOpt, want.fluteTexOpt);
  }
  // Also frees the entry added by hand, and empties the list so that the failure checks below
  // start from nothing.
  DB_FreeBoardEntList(list);

  // The failure comes while stepping through the rows, after the select itself has succeeded. The
  // caller's list must still be empty afterwards; the next case fails earlier, at the select.
  control_testing::fail_next(kBoardClsid, 4, "next failed");
  expect_throws([&] { DB_GetAllBoards(1, list); },
                {"Board", 4, "boardObject->Next()", "next failed"});
  EXPECT_TRUE(list.empty());
  control_testing::fail_execute(kBoardClsid, frame::ACTION_SELECT, 5, "locked");
  expect_throws([&] { DB_GetAllBoards(1, list); },
                {"Board", 5, "boardObject->Execute(ACTION_SELECT)", "locked"});
}

TEST_P(BoardOps, EveryBoardObjectStartsWithItsReadModeZero) {
  // The read mode is put on every board object as it is made: a control
  // without the member gives no operation a board object, and nothing is
  // left alive.
  control_testing::remove_member(kBoardClsid, contract::board::ReadMode.id);
  // The count is compared with this starting value, so a board object that was created and then
  // not released when the exception left the operation would show up.
  const long live = control_testing::live_objects();
  BoardDBEnt b = make_board("RM", 1);
  // The dispatch exception itself reaches the caller, not one of the operations' own errors with a
  // class name and code.
  EXPECT_THROW(DB_GetBoard(1, &b), CDispatchException);
  EXPECT_EQ(control_testing::live_objects(), live);
}

// A TEST_P suite gets its parameters from an instantiation; without one its tests would not run.
ZURAV_INSTANTIATE_STORES(BoardOps);

// The searches and the add-unless-found need a loaded control.
class BoardSearch : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    // A skip in the base SetUp returns from that function alone, so this one has to check for it
    // before loading. TearDown makes the same check, which keeps the load and the unload paired.
    if (IsSkipped()) return;
    DB_LoadDataBaseDll(true);
  }
  void TearDown() override {
    if (!IsSkipped()) DB_UnLoadDataBaseDll(true);
    CatalogueTest::TearDown();
  }
};

TEST_P(BoardSearch, FindsByCodeAndDescriptionIgnoringCaseAndBlanks) {
  BoardDBEnt a = added_paper("K125", 1);
  BoardDBEnt probe;
  DB_InitBoardEnt(&probe);
  CT_SET(probe.code, " k125 ");
  CT_SET(probe.description, "BOARD K125");
  // Starts at a value that is neither 0 nor 1, so the flag must really have been written by the
  // search.
  unsigned char found = 9;
  EXPECT_EQ(DB_FindBoardEx(1, &probe, &found), 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(probe.id, a.id);

  BoardDBEnt by_desc;
  DB_InitBoardEnt(&by_desc);
  // The code matches no board, so the search by description succeeds while DB_FindBoardEx, given
  // the same record, finds nothing: a matching description is not enough for it.
  CT_SET(by_desc.code, "other");
  CT_SET(by_desc.description, "board k125");
  EXPECT_EQ(DB_FindBoardExByDesc(1, &by_desc, &found), 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(by_desc.id, a.id);
  // Cleared because the previous search filled it in; it can then show that a search without a
  // match leaves the id alone.
  by_desc.id = 0;
  EXPECT_EQ(DB_FindBoardEx(1, &by_desc, &found), 0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(by_desc.id, 0);

  // A failing list is swallowed: nothing found, result 0.
  control_testing::fail_execute(kBoardClsid, frame::ACTION_SELECT, 5, "locked");
  EXPECT_EQ(DB_FindBoardEx(1, &probe, &found), 0);
  EXPECT_EQ(found, 0);
  // With nowhere to put the answer, the call returns 204 as its result instead of throwing it.
  EXPECT_EQ(DB_FindBoardEx(1, &probe, nullptr), 204);
}

TEST_P(BoardSearch, AddNewBoardExAddsOnceAndKeepsTheCallersUnits) {
  BoardDBEnt b = make_board("NEW", 3);
  b.cal = 0.16f;             // inch
  b.liners[0].paperId = 77;  // slots are not added
  // Taken before the add gives the record its id, so the copy can be offered again later as a
  // board that has not been stored.
  const BoardDBEnt before = b;
  EXPECT_EQ(DB_AddNewBoardEx(0, &b), 0);
  ASSERT_NE(b.id, 0);
  EXPECT_NEAR(b.cal, 0.16f, 1e-6) << "the caller's record is back in inch";
  const BoardDBEnt stored = read_board(b.id);
  // The store holds metric values: 0.16 * 25.4 = 4.064. The caller's record was checked just above
  // to be in inch still, so the conversion must not remain in it.
  EXPECT_NEAR(stored.cal, 4.064f, 1e-5);
  EXPECT_EQ(stored.liners[0].paperId, 0);
  EXPECT_EQ(stored.outClrDiffuse, -1) << "no appearance data";

  BoardDBEnt again = before;
  // Differs from the stored code in case and by a trailing blank, which the search ignores. The
  // call therefore answers 0 with the existing id, and the board count stays at one.
  CT_SET(again.code, "new ");
  EXPECT_EQ(DB_AddNewBoardEx(0, &again), 0);
  EXPECT_EQ(again.id, b.id);
  EXPECT_EQ(board_ids().size(), 1u);

  // The insert is made to fail, not the select, so the preceding search runs normally and finds
  // nothing. The failure comes back as the result 5, and no board is added.
  control_testing::fail_execute(kBoardClsid, frame::ACTION_INSERT, 5, "full");
  BoardDBEnt third = make_board("THIRD", 4);
  EXPECT_EQ(DB_AddNewBoardEx(1, &third), 5);
  EXPECT_EQ(board_ids().size(), 1u);
}

TEST_P(BoardSearch, WithoutAControlTheIntOperationsAnswerNine) {
  DB_UnLoadDataBaseDll(true);
  BoardDBEnt b = make_board("X", 1);
  const BoardDBEnt before = b;
  // The flag must be set to 0 even when the search cannot run, while the board record stays byte
  // for byte as it was.
  unsigned char found = 7;
  EXPECT_EQ(DB_FindBoardEx(1, &b, &found), 9);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(DB_FindBoardExByDesc(1, &b, &found), 9);
  EXPECT_EQ(DB_AddNewBoardEx(0, &b), 9);
  EXPECT_EQ(std::memcmp(&b, &before, sizeof b), 0);
  // Loads the control again so that the unload in TearDown has a matching load.
  DB_LoadDataBaseDll(true);
}

ZURAV_INSTANTIATE_STORES(BoardSearch);

}  // namespace
}  // namespace zurav::catalogue::test
