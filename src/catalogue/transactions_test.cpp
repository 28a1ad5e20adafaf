// The five operations that change several tables in one transaction, failed
// at each of their steps in turn: the database is as before, the caches
// match it, and no object of the control is left alive.
#include <gtest/gtest.h>

#include <functional>

#include "catalogue/catalogue_test_util.h"
#include "contract/classes/connection.h"
#include "contract/classes/medium.h"

namespace zurav::catalogue::test {
namespace {

namespace cn = contract::connection;

// One step of an operation made to fail, and what the operation throws then.
struct FailedStep {
  // Used in the trace of a failed check. It is a bare pointer, so a string literal or other
  // lasting text is needed.
  const char* name;
  // Sets up the fault. run_steps calls it right before the operation, not when the list of steps
  // is built.
  std::function<void()> plan;
  Expected thrown;
};

// The step's name goes into both the planned message and the expected one, so a match shows that
// this very fault came out of the operation and not some other failure with code 5. The plan
// captures the pointers by value, not the text behind them.
FailedStep execute_fails(const char* name, const char* clsid, int16_t action, const char* entity,
                         const char* context) {
  return {
      name,
      [=] { control_testing::fail_execute(clsid, action, 5, std::string("failed at ") + name); },
      {entity, 5, context, std::string("failed at ") + name}};
}

// The commit is a method call on the Connection and not an Execute, hence fail_method. By then all
// steps have run, so in_transaction takes its last branch, where only `undo` is called before the
// failure passes on.
FailedStep commit_fails() {
  return {"commit",
          [] {
            control_testing::fail_method(cn::kClass.clsid, cn::CommitTransaction.id, 5,
                                         "disk full");
          },
          {"Connection", 5, "connObject->CommitTransaction()", "disk full"}};
}

// No transaction exists yet when this fails. in_transaction starts it outside its try blocks, so
// neither a rollback nor `undo` runs.
FailedStep start_fails() {
  return {"start",
          [] { control_testing::fail_creation(cn::kClass.clsid); },
          {"Connection", 201, "dbConnection->CreateDispatch", ""}};
}

// Without the caches a board write first looks up its medium pair: that
// select is a step of its own, after the start.
void add_medium_select(bool cached, std::vector<FailedStep>& steps) {
  // With the caches on the medium cache answers the lookup, so a planned select fault would never
  // be met and the expected throw would not come.
  if (cached) return;
  // The list must already begin with the start step: start, medium insert, and so on becomes
  // start, medium select, medium insert.
  steps.insert(steps.begin() + 1,
               execute_fails("medium select", kMediumClsid, frame::ACTION_SELECT, "Board Medium",
                             "mediumObject->Execute(ACTION_SELECT)"));
}

// A board whose first liner is `paper` and whose first medium slot is the
// pair (paper, flute).
BoardDBEnt board_on(const std::string& code, int n, int32_t paper, int32_t flute) {
  BoardDBEnt board = make_board(code, n);
  board.liners[0].paperId = paper;
  board.mediums[0].paperId = paper;
  board.mediums[0].fluteId = flute;
  return board;
}

// What the database holds, read with the caches off.
struct Snapshot {
  // Copies of the records, so the snapshot stays valid after the loaded list is released and after
  // the operation under test.
  std::vector<BoardDBEnt> boards;
  std::vector<NodeSummary> tree;
  std::vector<BoardMediumDBEnt> mediums;  // of the pairs the test watches
};

// Holds the loop shared by the tests: each test lists the steps of one operation, and run_steps
// fails them one at a time, comparing the database, the caches and the count of live objects with
// the state before.
class TransactionSteps : public CatalogueTest {
 protected:
  // The pairs whose mediums the snapshot records.
  std::vector<std::pair<int32_t, int32_t>> watched_pairs;

  // Turns the cache flags off while it reads and puts caching back on if the board flag was set,
  // so a test can take a snapshot in either mode. A watched pair without a medium is recorded with
  // id 0.
  Snapshot snapshot() {
    const bool was_on = cache::query(cache::kBoards);
    cache::clear_flags();
    Snapshot s;
    std::vector<BoardDBEnt*> all;
    DB_GetAllBoards(1, all);
    for (const BoardDBEnt* b : all) s.boards.push_back(*b);
    DB_FreeBoardEntList(all);
    s.tree = tree_summary();
    for (const auto& [paper, flute] : watched_pairs) s.mediums.push_back(medium_of(paper, flute));
    if (was_on) caching_on();
    return s;
  }

  // Boards are matched by position, so both snapshots must list them in the same order. The size
  // checks are ASSERTs because the loops index both vectors; a mismatch ends this function, not
  // the test.
  void expect_same(const Snapshot& got, const Snapshot& want) {
    ASSERT_EQ(got.boards.size(), want.boards.size());
    for (std::size_t i = 0; i < got.boards.size(); ++i)
      expect_same_board(got.boards[i], want.boards[i]);
    EXPECT_EQ(got.tree, want.tree);
    ASSERT_EQ(got.mediums.size(), want.mediums.size());
    for (std::size_t i = 0; i < got.mediums.size(); ++i) {
      EXPECT_EQ(got.mediums[i].id, want.mediums[i].id) << "medium of pair " << i;
    }
  }

  // Whatever the caches hold agrees with the database.
  void expect_caches_match(const Snapshot& db) {
    for (const BoardDBEnt& b : db.boards) {
      BoardDBEnt cached;
      DB_InitBoardEnt(&cached);
      // A board absent from the cache is fine; one that is present must equal the stored record.
      if (board_cache::find(b.id, &cached, BOARD_COPY_ALL)) expect_same_board(cached, b);
    }
    // Entry i of watched_pairs belongs to db.mediums[i], so the pairs must not change between the
    // snapshot and this call.
    for (std::size_t i = 0; i < watched_pairs.size(); ++i) {
      BoardMediumDBEnt cached;
      DB_InitBoardMediumEnt(&cached);
      const bool in_cache =
          medium_cache::find_by_pair(watched_pairs[i].first, watched_pairs[i].second, &cached);
      // A medium whose insert was rolled back must be gone from the cache. One the database does
      // hold may be missing from the cache, but if cached it must have the same id.
      if (db.mediums[i].id == 0) {
        EXPECT_FALSE(in_cache) << "the cache holds a medium the database lacks (pair " << i << ")";
      } else if (in_cache) {
        EXPECT_EQ(cached.id, db.mediums[i].id);
      }
    }
    // Only a filled tree cache is checked; with an empty one the comparison would say nothing
    // about cached content.
    if (!hierarchy_cache::empty()) {
      EXPECT_EQ(tree_summary(), db.tree) << "the tree cache differs from the database";
    }
  }

  // Runs `op` once per step, the step made to fail; then once more without a
  // fault, which must succeed.
  void run_steps(const std::vector<FailedStep>& steps, const std::function<void()>& op,
                 bool cached) {
    for (const FailedStep& step : steps) {
      SCOPED_TRACE(std::string("step ") + step.name + (cached ? ", cache on" : ", cache off"));
      // Each step starts from emptied caches, so what an earlier failure left in them cannot hide
      // or cause a mismatch here.
      cache::clear_flags();
      release_all_caches();
      if (cached) {
        caching_on();
        tree_summary();  // caches filled from the database
      }
      // Taken before the fault is planned, since the snapshot reads the same classes and could run
      // into the fault itself.
      const Snapshot before = snapshot();
      const long live = control_testing::live_objects();
      control_testing::clear();
      step.plan();
      expect_throws(op, step.thrown);
      // Removes whatever remains of the fault, so that the snapshot below reads undisturbed.
      control_testing::clear();
      EXPECT_EQ(control_testing::live_objects(), live);
      const Snapshot after = snapshot();
      expect_same(after, before);
      expect_caches_match(after);
    }
    // This run also leaves its effect in the database, and the tests' checks after run_steps rely
    // on it.
    EXPECT_NO_THROW(op());
  }
};

TEST_P(TransactionSteps, AddNewBoardLeavesNothingAtAnyStep) {
  BoardFluteDBEnt b = added_flute("B", 3.0f, 6.0f, 1.3f);
  BoardDBEnt paper = added_paper("P", 1);
  BoardDBEnt board = board_on("NEW", 2, paper.id, b.id);
  watched_pairs = {{paper.id, b.id}};
  for (bool cached : {false, true}) {
    std::vector<FailedStep> steps = {
        start_fails(),
        execute_fails("medium insert", kMediumClsid, frame::ACTION_INSERT, "Board Medium",
                      "mediumObject->Execute(ACTION_INSERT)"),
        execute_fails("board insert", kBoardClsid, frame::ACTION_INSERT, "Board",
                      "boardObject->Execute(ACTION_INSERT)"),
        execute_fails("node insert", kHierarchyClsid, frame::ACTION_INSERT, "Board Hierarchy",
                      "hierBoardObject->Execute(ACTION_INSERT)"),
        commit_fails(),
    };
    add_medium_select(cached, steps);
    BoardDBEnt copy = board;
    run_steps(
        steps,
        [&] {
          // Every run starts from the untouched record, because a failed attempt may already have
          // written new ids into the copy.
          copy = board;
          DB_AddNewBoard(&copy);
        },
        cached);
    ASSERT_NE(copy.id, 0);
    // Deleting the board also removes its medium, which no other board uses. The second round
    // therefore has to insert the medium again, and its "medium insert" step is really reached.
    DB_DeleteBoard(&copy);
  }
}

TEST_P(TransactionSteps, SetBoardLeavesNothingAtAnyStep) {
  BoardFluteDBEnt b = added_flute("B", 3.0f, 6.0f, 1.3f);
  BoardFluteDBEnt c = added_flute("C", 4.0f, 8.0f, 1.4f);
  BoardDBEnt paper = added_paper("P", 1);
  BoardDBEnt board = board_on("SW", 2, paper.id, b.id);
  DB_AddNewBoard(&board);
  // Both pairs are watched because the change creates the medium of one and deletes that of the
  // other.
  watched_pairs = {{paper.id, b.id}, {paper.id, c.id}};
  for (bool cached : {false, true}) {
    std::vector<FailedStep> steps = {
        start_fails(),
        execute_fails("medium insert", kMediumClsid, frame::ACTION_INSERT, "Board Medium",
                      "mediumObject->Execute(ACTION_INSERT)"),
        execute_fails("board update", kBoardClsid, frame::ACTION_UPDATE, "Board",
                      "boardObject->Execute(ACTION_UPDATE)"),
        execute_fails("medium delete", kMediumClsid, frame::ACTION_DELETE, "Board Medium",
                      "mediumObject->Execute(ACTION_DELETE)"),
        commit_fails(),
    };
    add_medium_select(cached, steps);
    // The new pair for the first slot, flipping between the two flutes.
    const BoardDBEnt stored = read_board(board.id);
    BoardDBEnt changed = stored;
    // The first round finds the board on flute B and moves it to C; the second finds it on C and
    // moves it back. Each round thus has a medium to insert and one to delete.
    const bool on_b = medium_of(paper.id, b.id).id == stored.mediums[0].mediumId;
    // With no medium id given, the medium has to be found or created from the paper and flute
    // pair.
    changed.mediums[0].mediumId = 0;
    changed.mediums[0].paperId = paper.id;
    changed.mediums[0].fluteId = on_b ? c.id : b.id;
    BoardDBEnt copy = changed;
    run_steps(
        steps,
        [&] {
          copy = changed;
          DB_SetBoard(&copy);
        },
        cached);
    EXPECT_EQ(read_board(board.id).mediums[0].mediumId, copy.mediums[0].mediumId);
  }

  // A failure of the automation layer in a step rolls back too.
  BoardDBEnt changed = read_board(board.id);
  changed.mediums[0].mediumId = 0;
  changed.mediums[0].paperId = paper.id;
  // After the two rounds the board is on B again and the medium of C is gone, so this picks C, a
  // pair without a medium.
  changed.mediums[0].fluteId = medium_of(paper.id, b.id).id == 0 ? b.id : c.id;
  const Snapshot before = snapshot();
  // The check whether the old medium is still in use needs this member. The resulting
  // CDispatchException takes the catch-all branch of in_transaction, which rolls back and passes
  // it on unchanged.
  control_testing::remove_member(kMediumClsid, contract::medium::HasDependents.id);
  EXPECT_THROW(DB_SetBoard(&changed), CDispatchException);
  control_testing::clear();
  expect_same(snapshot(), before);
}

TEST_P(TransactionSteps, DeleteBoardLeavesNothingAtAnyStep) {
  BoardFluteDBEnt b = added_flute("B", 3.0f, 6.0f, 1.3f);
  BoardDBEnt paper = added_paper("P", 1);
  BoardDBEnt board = board_on("SW", 2, paper.id, b.id);
  DB_AddNewBoard(&board);
  watched_pairs = {{paper.id, b.id}};
  std::vector<FailedStep> steps = {
      start_fails(),
      execute_fails("node delete", kHierarchyClsid, frame::ACTION_DELETE, "Board Hierarchy",
                    "hierBoardObject->Execute(ACTION_DELETE)"),
      execute_fails("board delete", kBoardClsid, frame::ACTION_DELETE, "Board",
                    "boardObject->Execute(ACTION_DELETE)"),
      execute_fails("board read", kBoardClsid, frame::ACTION_SELECT, "Board",
                    "boardObject->Execute(ACTION_SELECT)"),
      execute_fails("medium select", kMediumClsid, frame::ACTION_SELECT, "Board Medium",
                    "mediumObject->Execute(ACTION_SELECT)"),
      execute_fails("medium delete", kMediumClsid, frame::ACTION_DELETE, "Board Medium",
                    "mediumObject->Execute(ACTION_DELETE)"),
      commit_fails(),
  };
  // The record is passed without a fresh copy, so each failed delete must leave it fit for the
  // next attempt.
  run_steps(
      steps, [&] { DB_DeleteBoard(&board); }, false);
  EXPECT_FALSE(board_exists(board.id));
  EXPECT_EQ(medium_of(paper.id, b.id).id, 0);

  // With the caches on, the board and medium reads come from them.
  BoardDBEnt again = board_on("SW2", 3, paper.id, b.id);
  DB_AddNewBoard(&again);
  // Positions 3 and 4 are the board read and the medium select. What remains is start, node
  // delete, board delete, medium delete and commit.
  steps.erase(steps.begin() + 3, steps.begin() + 5);
  run_steps(
      steps, [&] { DB_DeleteBoard(&again); }, true);
  EXPECT_FALSE(board_exists(again.id));
}

TEST_P(TransactionSteps, AddingAFolderLeavesNothingAtAnyStep) {
  BoardFolderDBEnt folder;
  DB_InitBoardFolderEnt(&folder);
  CT_SET(folder.folderName, "Folder");
  // One list serves both modes: adding a folder looks up no medium, so there is no extra step
  // without the caches.
  const std::vector<FailedStep> steps = {
      start_fails(),
      execute_fails("folder insert", kFolderClsid, frame::ACTION_INSERT, "Board Folder",
                    "folderObject->Execute(ACTION_INSERT)"),
      execute_fails("node insert", kHierarchyClsid, frame::ACTION_INSERT, "Board Hierarchy",
                    "hierBoardObject->Execute(ACTION_INSERT)"),
      commit_fails(),
  };
  for (bool cached : {false, true}) {
    BoardFolderDBEnt copy = folder;
    run_steps(
        steps,
        [&] {
          copy = folder;
          DB_AddBoardFolderToHierarchy(&copy);
        },
        cached);
    EXPECT_NE(copy.id, 0);
  }
  // Each of the two rounds adds one folder in its final run; a higher count would mean that a
  // failed attempt left a node behind.
  EXPECT_EQ(tree_summary().size(), 2u);
}

TEST_P(TransactionSteps, DeletingAFolderLeavesNothingAtAnyStep) {
  const std::vector<FailedStep> steps = {
      start_fails(),
      execute_fails("node delete", kHierarchyClsid, frame::ACTION_DELETE, "Board Hierarchy",
                    "hierBoardObject->Execute(ACTION_DELETE)"),
      execute_fails("folder delete", kFolderClsid, frame::ACTION_DELETE, "Board Folder",
                    "folderObject->Execute(ACTION_DELETE)"),
      commit_fails(),
  };
  for (bool cached : {false, true}) {
    BoardFolderDBEnt folder;
    DB_InitBoardFolderEnt(&folder);
    CT_SET(folder.folderName, cached ? "Cached" : "Plain");
    DB_AddBoardFolderToHierarchy(&folder);
    run_steps(
        steps, [&] { DB_DeleteBoardFolder(&folder); }, cached);
  }
  // Each round adds one folder and its final run deletes it, so nothing may remain.
  EXPECT_TRUE(tree_summary().empty());
}

// The TEST_P bodies above run only through an instantiation, which supplies their parameter.
ZURAV_INSTANTIATE_STORES(TransactionSteps);

}  // namespace
}  // namespace zurav::catalogue::test
