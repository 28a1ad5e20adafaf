// Finding a board by code and description, and adding a board unless it
// exists: the int operations of the boards, which never throw.
#include "catalogue/steps.h"
#include "frame/module.h"
#include "frame/record_fields.h"

namespace {

namespace frame = zurav::frame;

// The board list (metric) searched in order for the first board equal to
// `board` in `fields`; a failing list is searched as far as it came.
void search(BoardDBEnt* board, long fields, unsigned char* found) {
  std::vector<BoardDBEnt*> list;
  try {
    DB_GetAllBoards(1, list);
  } catch (const CDBCException&) {
    // The search runs over what the list holds.
  }
  for (BoardDBEnt* candidate : list) {
    long differ = fields;
    if (DB_CompareBoardEnt(candidate, board, &differ) == 1) {
      *found = 1;
      board->id = candidate->id;
      break;
    }
  }
  DB_FreeBoardEntList(list);
}

int find_board(BoardDBEnt* board, unsigned char* found, long fields) {
  if (found == nullptr || board == nullptr) {
    if (found != nullptr) *found = 0;
    return frame::CODE_BAD_ARGUMENT;
  }
  *found = 0;
  if (frame::main_control() == nullptr) return frame::STATUS_NO_CONTROL;
  search(board, fields, found);
  return 0;
}

// The six basic measures of a board converted in place: to metric with
// `to_metric`, back to imperial otherwise, by the single-precision factors.
void convert_basic(BoardDBEnt* board, bool to_metric) {
  const float length = frame::unit_factor_single(frame::Unit::LengthSingle);
  const float weight = frame::unit_factor_single(frame::Unit::WeightPerAreaSingle);
  const float cost = frame::unit_factor_single(frame::Unit::CostPerAreaSingle);
  float* lengths[] = {&board->cal, &board->il, &board->og, &board->crrv};
  for (float* value : lengths) *value = to_metric ? *value * length : *value / length;
  board->basisWeight = to_metric ? board->basisWeight * weight : board->basisWeight / weight;
  board->basisCost = to_metric ? board->basisCost * cost : board->basisCost / cost;
}

}  // namespace

int DB_FindBoardEx(unsigned char, BoardDBEnt* board, unsigned char* found) {
  return find_board(board, found, BOARD_CMP_CODE | BOARD_CMP_DESCRIPTION);
}

int DB_FindBoardExByDesc(unsigned char, BoardDBEnt* board, unsigned char* found) {
  return find_board(board, found, BOARD_CMP_DESCRIPTION);
}

int DB_AddNewBoardEx(unsigned char metric, BoardDBEnt* board) {
  if (board == nullptr) return frame::CODE_BAD_ARGUMENT;
  if (frame::main_control() == nullptr) return frame::STATUS_NO_CONTROL;
  if (metric == 0) convert_basic(board, true);
  unsigned char found = 0;
  search(board, BOARD_CMP_CODE | BOARD_CMP_DESCRIPTION, &found);
  int result = 0;
  if (found == 0) {
    // Basic values, hierarchy header and kind: no appearance data, no slots.
    BoardDBEnt local;
    DB_InitBoardEnt(&local);
    DB_CopyBoardEnt(board, &local, BOARD_COPY_BASIC | BOARD_COPY_HEADER | BOARD_COPY_KIND);
    try {
      DB_AddNewBoard(&local);
      board->id = local.id;
    } catch (const CDBCException& e) {
      result = e.status;
    }
  }
  if (metric == 0) convert_basic(board, false);
  board->workspace = 0;
  return result;
}
