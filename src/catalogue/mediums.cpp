// Mediums: the internal steps the board operations use (select, insert,
// delete, in use, find or create, list) and the exported single read.
#include "catalogue/caches.h"
#include "catalogue/steps.h"
#include "contract/classes/medium.h"

namespace zurav::catalogue::medium {

namespace me = contract::medium;

// An id of 0 selects by the (paperId, fluteId) pair, any other id by the id alone. The result is
// false when no row matches, and *rec then keeps what the caller put in it; other failures of the
// select are thrown.
bool select(IDispatch* transaction, BoardMediumDBEnt* rec) {
  const bool cached = board_cache_on();
  if (cached) {
    // Filling comes before the lookup, and a failure while filling passes on to the caller. A miss
    // in the filled cache is not final: the code goes on to ask the database.
    medium_cache::make_whole();
    const bool found = rec->id == 0 ? medium_cache::find_by_pair(rec->paperId, rec->fluteId, rec)
                                    : medium_cache::find_by_id(rec->id, rec);
    if (found) return true;
  }
  frame::Operation op(kMedium.cls);
  begin_in(op, transaction);
  frame::write_record(op, rec, rec->id == 0 ? kMediumPair : kMedium.key);
  if (op.execute_checked(frame::ACTION_SELECT, kMedium.context.select) == frame::STATUS_NO_ROW) {
    return false;
  }
  // The row goes into a copy first, so an exception while reading or releasing leaves *rec
  // unchanged.
  BoardMediumDBEnt read = *rec;
  frame::read_record(op.object(), &read, kMedium.full);
  op.release();
  *rec = read;
  if (cached) medium_cache::add(*rec);
  return true;
}

void insert(IDispatch* transaction, BoardMediumDBEnt* rec) {
  frame::Operation op(kMedium.cls);
  begin_in(op, transaction);
  frame::write_record(op, rec, kMediumWrite);
  frame::write_record(op, rec, kMedium.new_key);
  op.execute_checked(frame::ACTION_INSERT, kMedium.context.insert);
  // No select is open after an insert: the new row is read by property.
  BoardMediumDBEnt read = *rec;
  frame::read_properties(op.object(), &read, kMedium.full);
  op.release();
  *rec = read;
}

// A row that is not there counts as a failure here, unlike in select.
void remove(IDispatch* transaction, const BoardMediumDBEnt* rec) {
  frame::Operation op(kMedium.cls);
  begin_in(op, transaction);
  frame::write_record(op, rec, kMediumWrite);
  op.execute_checked(frame::ACTION_DELETE, kMedium.context.remove, /*no_row_fails*/ true);
}

bool in_use(IDispatch* transaction, const BoardMediumDBEnt* rec) {
  frame::Operation op(kMedium.cls);
  begin_in(op, transaction);
  frame::write_record(op, rec, kMediumWrite);
  return op.object().call_i2(me::HasDependents.id) != 0;
}

// True means a new row was inserted, false that the pair already had one. Initialising sets id to
// 0, which makes select search by pair; a miss leaves the pair in rec for insert to write.
bool find_or_create(IDispatch* transaction, int32_t paperId, int32_t fluteId,
                    BoardMediumDBEnt* rec) {
  DB_InitBoardMediumEnt(rec);
  rec->paperId = paperId;
  rec->fluteId = fluteId;
  if (select(transaction, rec)) return false;
  insert(transaction, rec);
  return true;
}

void list(std::vector<BoardMediumDBEnt*>& list) {
  catalogue_list(
      kMedium, XMLDB_BOARD_MEDIA, me::XmlFilePath, list, &DB_FreeBoardMediumEnt,
      [](BoardMediumDBEnt*& slot) { DB_NewBoardMediumEnt(slot); }, true);
}

}  // namespace zurav::catalogue::medium

bool DB_GetBoardMedium(BoardMediumDBEnt* medium) {
  zurav::catalogue::require(medium, "Board Medium", "DB_GetBoardMedium", "the medium record");
  return zurav::catalogue::medium::select(nullptr, medium);
}
