// Boards and flutes in the entity conformance suite: the behaviour every
// entity class shares, run through their exports on both stores.
#include <cstring>
#include <string>
#include <vector>

#include "catalogue/catalogue_test_util.h"

namespace zurav::catalogue::test {
namespace {

using frame::test::EntityUnderTest;

using frame::test::list_into;
using frame::test::release_all;

BoardDBEnt* as_board(void* rec) { return frame::test::as<BoardDBEnt>(rec); }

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
      list_into<BoardDBEnt>(list, [](std::vector<BoardDBEnt*>& boards) {
        DB_GetAllBoards(1, boards);
      });
    },
    [](std::vector<void*>& list) { release_all(list, &DB_FreeBoardEntList); },
    {"DB_GetBoard", "DB_SetBoard", "DB_DeleteBoard", "DB_AddNewBoard", "DB_BoardHasDependents",
     "DB_BoardReplaceBoard"},
    "the board record is null",
};

BoardFluteDBEnt* as_flute(void* rec) { return frame::test::as<BoardFluteDBEnt>(rec); }

// Flutes have no Replace, and deleting a flute that is gone is no failure.
const EntityUnderTest kFluteCase = {
    "Flute",
    &kFlute,
    sizeof(BoardFluteDBEnt),
    [](void* rec, int n) {
      *as_flute(rec) =
          make_flute("F" + std::to_string(n % 1000), 2.0f + 0.5f * static_cast<float>(n),
                     5.0f + static_cast<float>(n), 1.25f);
    },
    [](void* rec) { return DB_GetBoardFlute(1, as_flute(rec)); },
    [](void* rec) { DB_AddNewBoardFlute(as_flute(rec)); },
    [](void* rec) { DB_SetBoardFlute(as_flute(rec)); },
    [](void* rec) { DB_DeleteBoardFlute(as_flute(rec)); },
    [](void* rec) {
      std::vector<BoardDBEnt*> users;
      const bool used = DB_BoardFluteHasDependents(as_flute(rec), users);
      DB_FreeBoardEntList(users);
      return used;
    },
    nullptr,
    [](std::vector<void*>& list) {
      // The flute list answers at once for a list that holds records: it is
      // read into a list of its own and appended.
      std::vector<BoardFluteDBEnt*> fresh;
      DB_GetAllBoardFlutes(1, fresh);
      list.insert(list.end(), fresh.begin(), fresh.end());
    },
    [](std::vector<void*>& list) { release_all(list, &DB_FreeBoardFluteEntList); },
    {"DB_GetBoardFlute", "DB_SetBoardFlute", "DB_DeleteBoardFlute", "DB_AddNewBoardFlute",
     "DB_BoardFluteHasDependents", nullptr},
    "the flute record is null",
    /*missing_delete_fails*/ false,
};

ZURAV_ENTITY_CONFORMANCE(Catalogue, &kBoardCase, &kFluteCase);

}  // namespace
}  // namespace zurav::catalogue::test
