// The board operations: read one or all, add, update and delete in one
// transaction with the board's mediums and hierarchy node, replace, the
// dependency query and the board-papers fill, with the board catalogue
// caches kept in step with the database.
#include <cstring>

#include "catalogue/caches.h"
#include "catalogue/steps.h"
#include "contract/classes/board.h"
#include "frame/field_copy.h"
#include "text/text.h"

namespace {

namespace frame = zurav::frame;
namespace catalogue = zurav::catalogue;
namespace bo = zurav::contract::board;
using catalogue::kBoard;

const char* const kEntity = "Board";
constexpr int kCachedGroups = BOARD_COPY_BASIC | BOARD_COPY_APPEARANCE | BOARD_COPY_SLOTS;

// The board read: the full sequence, and workspace 0 for a board from the
// database.
void read_board(zurav::automation::Driver& object, BoardDBEnt* into, bool metric) {
  frame::read_record(object, into, kBoard.full, metric);
  into->workspace = 0;
}

// An update, insert or delete of the board row: any nonzero status fails.
void board_action(frame::Operation& op, int16_t action, const char* context) {
  op.check_result(op.execute(action), context);
}

// The mediums a board change created or deleted, for the medium cache.
using Mediums = std::vector<BoardMediumDBEnt>;

// Keeps the board and medium caches in step after a committed change: with
// the flag on the change goes into them; with it off nothing consults them,
// and they are emptied so that they never hold what the database no longer
// does. A board added or deleted changes the tree, whose cache is emptied;
// a changed board reaches the cached tree through the board cache.
template <class Change>
void after_change(bool tree_changed, Change&& change) {
  if (catalogue::board_cache_on()) {
    change();
  } else {
    catalogue::board_cache::clear();
    catalogue::medium_cache::clear();
  }
  if (tree_changed) catalogue::hierarchy_cache::clear();
}

void copy_text(char* dest, std::size_t capacity, const char* src, std::size_t src_capacity) {
  zurav::text::bounded_copy(dest, capacity, zurav::frame::field_text(src, src_capacity));
}

}  // namespace

unsigned char DB_GetBoard(unsigned char metric, BoardDBEnt* board) {
  catalogue::require(board, kEntity, "DB_GetBoard", "the board record");
  const bool cached = catalogue::board_cache_on();
  if (cached && !catalogue::board_cache::empty() &&
      catalogue::board_cache::find(board->id, board, kCachedGroups | BOARD_COPY_KIND)) {
    if (metric == 0) DB_ConvBoardEntUnits(board, 0);
    return 1;
  }
  const bool found = frame::get_by_key(
      kBoard, board, [](auto& object, BoardDBEnt* into) { read_board(object, into, true); });
  if (!found) return 0;
  if (cached) catalogue::board_cache::add(*board);
  if (metric == 0) DB_ConvBoardEntUnits(board, 0);
  return 1;
}

void DB_GetAllBoards(unsigned char metric, std::vector<BoardDBEnt*>& list) {
  catalogue::catalogue_list(
      kBoard, XMLDB_BOARDS, bo::XmlFilePath, list, &DB_FreeBoardEnt,
      [](BoardDBEnt*& slot) { DB_NewBoardEnt(slot); }, metric != 0);
}

void DB_SetBoard(BoardDBEnt* board) {
  catalogue::require(board, kEntity, "DB_SetBoard", "the board record");
  BoardDBEnt stored;
  DB_InitBoardEnt(&stored);
  stored.id = board->id;
  DB_GetBoard(1, &stored);

  // The caller's record gets the ids of new mediums only once they are committed.
  BoardDBEnt work = *board;
  Mediums created, deleted;
  catalogue::in_transaction(
      [&](IDispatch* transaction) {
        std::vector<int32_t> old_ids;
        for (int i = 0; i < 4; ++i) {
          BoardMediumSlot& slot = work.mediums[i];
          if (slot.mediumId == 0 && slot.paperId != 0 && slot.fluteId != 0) {
            BoardMediumDBEnt m;
            if (catalogue::medium::find_or_create(transaction, slot.paperId, slot.fluteId, &m)) {
              created.push_back(m);
            }
            slot.mediumId = m.id;
          }
          const int32_t old_id = stored.mediums[i].mediumId;
          if (old_id != 0 && old_id != slot.mediumId) old_ids.push_back(old_id);
        }
        {
          frame::Operation op(kBoard.cls);
          catalogue::begin_in(op, transaction);
          frame::write_record(op, &work, kBoard.full);
          board_action(op, frame::ACTION_UPDATE, kBoard.context.update);
        }
        for (int32_t old_id : old_ids) {
          BoardMediumDBEnt m;
          DB_InitBoardMediumEnt(&m);
          m.id = old_id;
          if (!catalogue::medium::select(transaction, &m)) continue;
          if (catalogue::medium::in_use(transaction, &m)) continue;
          catalogue::medium::remove(transaction, &m);
          deleted.push_back(m);
        }
      },
      [] {});
  for (int i = 0; i < 4; ++i) board->mediums[i].mediumId = work.mediums[i].mediumId;
  after_change(false, [&] {
    catalogue::board_cache::update(*board);
    for (const BoardMediumDBEnt& m : deleted) catalogue::medium_cache::remove(m);
    for (const BoardMediumDBEnt& m : created) catalogue::medium_cache::add(m);
  });
}

void DB_AddNewBoard(BoardDBEnt* board) {
  catalogue::require(board, kEntity, "DB_AddNewBoard", "the board record");
  catalogue::board_cache_on();  // the caches' loaders are in place
  BoardDBEnt work = *board;
  Mediums created;
  catalogue::in_transaction(
      [&](IDispatch* transaction) {
        for (BoardMediumSlot& slot : work.mediums) {
          if (slot.mediumId != 0 || slot.paperId == 0 || slot.fluteId == 0) continue;
          BoardMediumDBEnt m;
          if (catalogue::medium::find_or_create(transaction, slot.paperId, slot.fluteId, &m)) {
            // Known at once, so that a later slot with the same pair finds it.
            catalogue::medium_cache::add(m);
            created.push_back(m);
          }
          slot.mediumId = m.id;
        }
        {
          frame::Operation op(kBoard.cls);
          catalogue::begin_in(op, transaction);
          frame::write_record(op, &work, kBoard.full);
          frame::write_record(op, &work, kBoard.new_key);
          board_action(op, frame::ACTION_INSERT, kBoard.context.insert);
          // No select is open after an insert: the stored values are read by property.
          BoardDBEnt read = work;
          frame::read_properties(op.object(), &read, kBoard.full);
          read.workspace = 0;
          work = read;
        }
        catalogue::hierarchy::insert_node(transaction, &work.node, BOARD_NODE_BOARD);
      },
      [&] {
        for (const BoardMediumDBEnt& m : created) catalogue::medium_cache::remove(m);
      });
  *board = work;
  after_change(true, [&] { catalogue::board_cache::add(*board); });
}

void DB_DeleteBoard(BoardDBEnt* board) {
  catalogue::require(board, kEntity, "DB_DeleteBoard", "the board record");
  catalogue::board_cache_on();
  Mediums deleted;
  catalogue::in_transaction(
      [&](IDispatch* transaction) {
        // A board that has no node in the tree can still be deleted.
        catalogue::hierarchy::delete_node(transaction, &board->node, BOARD_NODE_BOARD,
                                          /*missing_ok*/ true);
        {
          frame::Operation op(kBoard.cls);
          catalogue::begin_in(op, transaction);
          frame::write_record(op, board, kBoard.full);
          board_action(op, frame::ACTION_DELETE, kBoard.context.remove);
        }
        // The stored board (from the cache when it is on) names the mediums
        // that may now be unused.
        BoardDBEnt stored;
        DB_InitBoardEnt(&stored);
        stored.id = board->id;
        if (DB_GetBoard(1, &stored) == 0) return;
        for (const BoardMediumSlot& slot : stored.mediums) {
          if (slot.mediumId == 0) continue;
          BoardMediumDBEnt m;
          DB_InitBoardMediumEnt(&m);
          m.id = slot.mediumId;
          if (!catalogue::medium::select(transaction, &m)) continue;
          if (catalogue::medium::in_use(transaction, &m)) continue;
          catalogue::medium::remove(transaction, &m);
          deleted.push_back(m);
        }
      },
      [] {});
  after_change(true, [&] {
    catalogue::board_cache::remove(*board);
    for (const BoardMediumDBEnt& m : deleted) catalogue::medium_cache::remove(m);
  });
}

void DB_BoardReplaceBoard(BoardDBEnt* board, int newBoardId) {
  catalogue::require(board, kEntity, "DB_BoardReplaceBoard", "the board record");
  zurav::automation::Args args;
  args.i4(newBoardId);
  frame::replace(kBoard, board, args);
  // Boards and mediums that used the board as a paper now name the other
  // one: what the caches hold of them is stale.
  catalogue::board_cache::clear();
  catalogue::medium_cache::clear();
  catalogue::hierarchy_cache::clear();
}

short DB_BoardHasDependents(BoardDBEnt* board, std::vector<BoardDBEnt*>& users) {
  catalogue::require(board, kEntity, "DB_BoardHasDependents", "the board record");
  catalogue::board_cache_on();
  int16_t code = 0;
  {
    frame::Operation op(kBoard.cls);
    frame::begin(op);
    frame::write_record(op, board, kBoard.full);
    code = op.object().call_i2(bo::HasDependents.id);
    op.reset();
  }
  // Used as a paper: the boards that use it, from whole caches.
  if (code == 2) {
    catalogue::paper_users(board->id, users);
    catalogue::forget_search_caches();
  }
  return code;
}

void DB_GetBoardPapers(unsigned char metric, BoardDBEnt* board) {
  if (board == nullptr) return;
  for (BoardLinerSlot& slot : board->liners) {
    if (slot.paperId == 0) continue;
    BoardDBEnt paper;
    DB_InitBoardEnt(&paper);
    paper.id = slot.paperId;
    DB_GetBoard(metric, &paper);
    slot.cal = paper.cal;
    copy_text(slot.code, sizeof slot.code, paper.code, sizeof paper.code);
    copy_text(slot.description, sizeof slot.description, paper.description,
              sizeof paper.description);
    slot.colour = paper.outClrDiffuse;
  }
  for (BoardMediumSlot& slot : board->mediums) {
    if (slot.mediumId == 0) continue;
    BoardMediumDBEnt m;
    DB_InitBoardMediumEnt(&m);
    m.id = slot.mediumId;
    catalogue::medium::select(nullptr, &m);
    slot.paperId = m.paperId;
    slot.fluteId = m.fluteId;

    BoardDBEnt paper;
    DB_InitBoardEnt(&paper);
    paper.id = m.paperId;
    if (paper.id != 0) DB_GetBoard(metric, &paper);
    copy_text(slot.code, sizeof slot.code, paper.code, sizeof paper.code);
    copy_text(slot.description, sizeof slot.description, paper.description,
              sizeof paper.description);
    slot.cal = paper.cal;
    slot.colour = paper.outClrDiffuse;

    BoardFluteDBEnt flute;
    DB_InitBoardFluteEnt(&flute);
    flute.id = m.fluteId;
    if (flute.id != 0) DB_GetBoardFlute(metric, &flute);
    copy_text(slot.fluteCode, sizeof slot.fluteCode, flute.code, sizeof flute.code);
    slot.fluteHeight = flute.height;
    slot.flutePitch = flute.pitch;
  }
}
