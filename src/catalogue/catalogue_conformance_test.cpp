// Boards in the entity conformance suite: the behaviour every entity class
// shares, run through the board exports on both stores.
#include <cstring>
#include <string>
#include <vector>

#include "catalogue/catalogue_test_util.h"

namespace zurav::catalogue::test {
namespace {

using frame::test::EntityUnderTest;

BoardDBEnt* as_board(void* rec) { return static_cast<BoardDBEnt*>(rec); }

std::vector<BoardDBEnt*> typed(const std::vector<void*>& list) {
  std::vector<BoardDBEnt*> out;
  for (void* r : list) out.push_back(static_cast<BoardDBEnt*>(r));
  return out;
}

const EntityUnderTest kBoardCase = {
    "Board",
    &kBoard,
    sizeof(BoardDBEnt),
    [](void* rec, int n) { *as_board(rec) = make_board("CODE" + std::to_string(n), n); },
    [](void* rec) { return DB_GetBoard(1, as_board(rec)) == 1; },
    [](void* rec) { DB_AddNewBoard(as_board(rec)); },
    [](void* rec) { DB_SetBoard(as_board(rec)); },
    [](void* rec) { DB_DeleteBoard(as_board(rec)); },
    [](void* rec) {
      std::vector<BoardDBEnt*> users;
      const short code = DB_BoardHasDependents(as_board(rec), users);
      DB_FreeBoardEntList(users);
      return code != 0;
    },
    [](void* rec, const void* by) {
      DB_BoardReplaceBoard(as_board(rec), static_cast<const BoardDBEnt*>(by)->id);
    },
    [](std::vector<void*>& list) {
      std::vector<BoardDBEnt*> boards = typed(list);
      try {
        DB_GetAllBoards(1, boards);
      } catch (...) {
        list.assign(boards.begin(), boards.end());
        throw;
      }
      list.assign(boards.begin(), boards.end());
    },
    [](std::vector<void*>& list) {
      std::vector<BoardDBEnt*> boards = typed(list);
      DB_FreeBoardEntList(boards);
      list.clear();
    },
    {"DB_GetBoard", "DB_SetBoard", "DB_DeleteBoard", "DB_AddNewBoard", "DB_BoardHasDependents",
     "DB_BoardReplaceBoard"},
    "the board record is null",
};

ZURAV_ENTITY_CONFORMANCE(Catalogue, &kBoardCase);

}  // namespace
}  // namespace zurav::catalogue::test
