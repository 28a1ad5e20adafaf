// What the catalogue operations share: argument checks, the transaction
// handle put into an object's Connection, the table-file source of a list,
// the catalogue's list reader, the one-transaction frame of the operations
// that change several tables, and the internal medium and hierarchy steps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/fields.h"
#include "frame/arguments.h"
#include "frame/entity.h"
#include "frame/list_guard.h"
#include "zurav/catalogue.h"
#include "zurav/frame.h"
#include "zurav/transaction.h"

namespace zurav::catalogue {

// Throws (entity, 204, function, "<what> is null") when `p` is null.
using frame::require;

// Whether the board cache flag is on (entities 6 and 8 share it). The first
// call installs the list operations the caches fill from, so every operation
// that may fill a cache asks it first.
bool board_cache_on();

// After a dependency search: with the board cache flag off, the board and
// medium caches the search filled are emptied again, so that no later search
// answers from them (as the tree read does).
void forget_search_caches();

// Reset, Login, and the transaction handle into Connection when one is given.
void begin_in(frame::Operation& op, IDispatch* transaction);

// The file registered for the entity bit (DB_SetXMLDb), or null.
const char* xml_source(dbXMLEntities bit);

// Opens a list: Reset, Login, then Execute(13) with the registered table file
// in `xml_path` when one is registered for `bit`, else Execute(4). 4 and 5
// throw with the list's context; false when the answer is "no row".
bool open_catalogue_list(frame::Operation& op, const frame::EntityDesc& e, dbXMLEntities bit,
                         const contract::MemberDesc& xml_path);

// Appends every row of the class's list to `list`, all or nothing, read by
// the full sequence in `metric` units.
template <class Rec, class Make>
void catalogue_list(const frame::EntityDesc& e, dbXMLEntities bit,
                    const contract::MemberDesc& xml_path, std::vector<Rec*>& list,
                    void (*free_record)(Rec*), Make&& make, bool metric) {
  frame::ListGuard<Rec> guard(list, free_record);
  frame::Operation op(e.cls);
  if (open_catalogue_list(op, e, bit, xml_path)) {
    frame::read_open_rows(op, e.full, e.context.list_next, guard, make, metric);
  }
  op.release();
  guard.commit();
}

// Runs `steps(transaction)` inside a transaction of its own
// (DBC_StartTransaction) and commits it. When a step throws, the transaction
// is rolled back and the step's failure passes on: a CDBCException as a new
// record with the same four fields, anything else as it is. `undo` runs
// after a failure, of a step or of the commit, to put caches back in step
// with the database.
template <class Steps, class Undo>
void in_transaction(Steps&& steps, Undo&& undo) {
  IDispatch* transaction = DBC_StartTransaction();
  try {
    steps(transaction);
  } catch (const CDBCException& e) {
    const CDBCException record = e;
    try {
      DBC_RollbackTransaction(transaction);
    } catch (...) {
      // The handle is consumed either way; the step's failure is the one
      // the caller needs.
    }
    undo();
    throw record;
  } catch (...) {
    try {
      DBC_RollbackTransaction(transaction);
    } catch (...) {
    }
    undo();
    throw;
  }
  try {
    DBC_CommitTransaction(transaction);
  } catch (...) {
    undo();
    throw;
  }
}

// ---------------------------------------------------------------------------
// Medium steps (entity "Board Medium"). Each takes an optional transaction
// handle, put into Connection after Login.
namespace medium {

// By `id`, or by (paperId, fluteId) when `id` is 0; with the board cache flag
// on the medium cache answers first (filled when it is not whole), and what
// the database answers joins it. False when there is no such medium.
bool select(IDispatch* transaction, BoardMediumDBEnt* medium);
// Inserts the medium; its new id is read back into `medium`.
void insert(IDispatch* transaction, BoardMediumDBEnt* medium);
// Deletes the medium (11 fails too).
void remove(IDispatch* transaction, const BoardMediumDBEnt* medium);
// Whether anything uses the medium (a nonzero HasDependents).
bool in_use(IDispatch* transaction, const BoardMediumDBEnt* medium);
// The medium of (paperId, fluteId) into `medium`: true when it was created,
// false when it existed.
bool find_or_create(IDispatch* transaction, int32_t paperId, int32_t fluteId,
                    BoardMediumDBEnt* medium);
// Appends every medium (no cache step).
void list(std::vector<BoardMediumDBEnt*>& list);

}  // namespace medium

// ---------------------------------------------------------------------------
// Hierarchy steps (entity "Board Hierarchy").
namespace hierarchy {

// Inserts the node of a board (`kind` 1: `node` is a BoardDBEnt) or a folder
// (`kind` 2: a BoardFolderDBEnt) and fills its header from the control (a
// folder's whole record). The kind comes from the record's type, not from
// its header.
void insert_node(IDispatch* transaction, HierarchicalDBEnt* node, int32_t kind);
// Deletes the node; any nonzero status fails, except "no row" (11) with
// `missing_ok`.
void delete_node(IDispatch* transaction, const HierarchicalDBEnt* node, int32_t kind,
                 bool missing_ok);

}  // namespace hierarchy

}  // namespace zurav::catalogue
