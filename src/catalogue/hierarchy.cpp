// Board folders and the board hierarchy: the node and folder steps, the read
// of the whole tree with the board data of every board node, and the folder
// add, rename, delete and the move of a node to another folder.
#include <memory>

#include "catalogue/caches.h"
#include "catalogue/steps.h"
#include "contract/classes/board_hierarchy.h"

namespace zurav::catalogue {
namespace {

namespace bh = contract::board_hierarchy;

// Errors of the tree and its nodes carry the first name, errors of folder records the second.
// DB_MoveToBoardFolder uses the first even for a null folder, because the move is an operation on
// the tree.
const char* const kEntity = "Board Hierarchy";
const char* const kFolderEntity = "Board Folder";

// The node kind an operation works with: 1 or 2, else a clear refusal.
int32_t checked_kind(int32_t kind, const char* function) {
  // The kind decides which fields are written, so a value such as 3 has to be refused before an
  // operation is opened.
  if (kind != BOARD_NODE_BOARD && kind != BOARD_NODE_FOLDER) {
    const std::string message =
        "unknown node kind " + std::to_string(kind) + " (expected 1 for a board, 2 for a folder)";
    frame::throw_error(kEntity, frame::CODE_BAD_ARGUMENT, function, message.c_str());
  }
  return kind;
}

// The kind argument chooses the field set, not the node's own nodeKind. A caller that knows what
// it is writing can therefore pass a record whose header says something else.
void write_node(frame::Operation& op, const HierarchicalDBEnt* node, int32_t kind) {
  frame::write_record(op, node, kind == BOARD_NODE_BOARD ? kBoardNodeWrite : kFolderNodeWrite);
}

// A node row as the record it stands for (node read): a board when BoardId
// is nonzero, else a folder; then the header.
HierarchicalDBEnt* make_node(const NodeRow& row) {
  // The result points at the header inside a whole board or folder record, and the caller owns
  // that record. Later casts from the header back to the record rely on the header being its first
  // member.
  HierarchicalDBEnt* node = nullptr;
  if (row.boardId != 0) {
    BoardDBEnt* board = nullptr;
    DB_NewBoardEnt(board);
    board->id = row.boardId;
    board->workspace = 0;
    // The size copied is that of the destination, so the row's text fields must be at least as
    // long as the record's.
    std::memcpy(board->code, row.boardCode, sizeof board->code);
    std::memcpy(board->description, row.boardDescription, sizeof board->description);
    node = &board->node;
    node->nodeKind = BOARD_NODE_BOARD;
  } else {
    BoardFolderDBEnt* folder = nullptr;
    DB_NewBoardFolderEnt(folder);
    folder->id = row.folderId;
    std::memcpy(folder->folderName, row.folderName, sizeof folder->folderName);
    node = &folder->node;
    node->nodeKind = BOARD_NODE_FOLDER;
  }
  std::memcpy(node->key, row.key, sizeof node->key);
  std::memcpy(node->parentKey, row.parentKey, sizeof node->parentKey);
  node->level = row.level;
  return node;
}

// The kind picks the matching release function, and anything that is not a board is released as a
// folder. The header must therefore still carry the kind it was made with. Null is accepted.
void free_node(HierarchicalDBEnt* node) {
  if (node == nullptr) return;
  if (node->nodeKind == BOARD_NODE_BOARD) {
    DB_FreeBoardEnt(reinterpret_cast<BoardDBEnt*>(node));
  } else {
    DB_FreeBoardFolderEnt(reinterpret_cast<BoardFolderDBEnt*>(node));
  }
}

void free_row(NodeRow* row) { delete row; }

// Every node of the tree appended to `list`, all or nothing.
void read_tree(std::vector<HierarchicalDBEnt*>& list) {
  // Works in two stages: all rows are read first, then a node is made from each. The nodes stay in
  // the caller's list only after the commit, so a failure in either stage leaves the list as it
  // was.
  std::vector<NodeRow*> rows;
  frame::ListGuard<NodeRow> row_guard(rows, &free_row);
  {
    // The inner block closes the operation before any node is made. If the list does not open,
    // there are no rows and nothing is appended.
    frame::Operation op(kHierarchy.cls);
    if (open_catalogue_list(op, kHierarchy, XMLDB_BOARD_HIERARCHY, bh::XmlFilePath)) {
      frame::read_open_rows(op, kNodeRead, kHierarchy.context.list_next, row_guard,
                            [](NodeRow*& slot) { slot = new NodeRow(); });
    }
  }
  frame::ListGuard<HierarchicalDBEnt> guard(list, &free_node);
  for (const NodeRow* row : rows) guard.add_slot() = make_node(*row);
  guard.commit();
}

// Gives every board node the cached board's data (the node's header stays)
// in `metric`; answers the number of board nodes. A board node whose board
// is not cached keeps what the tree gave it and is counted.
long fill_board_nodes(std::vector<HierarchicalDBEnt*>& list, unsigned char metric) {
  // Null entries and folders are skipped. A board is counted before it is looked up, so the count
  // does not depend on the cache.
  long boards = 0;
  for (HierarchicalDBEnt* node : list) {
    if (node == nullptr || node->nodeKind != BOARD_NODE_BOARD) continue;
    ++boards;
    BoardDBEnt* board = reinterpret_cast<BoardDBEnt*>(node);
    // The conversion depends on the find: cached board data is metric and needs converting for an
    // inch caller, while a board that was not found has only its id and texts from the tree.
    if (board_cache::find(board->id, board,
                          BOARD_COPY_BASIC | BOARD_COPY_APPEARANCE | BOARD_COPY_SLOTS) &&
        metric == 0) {
      DB_ConvBoardEntUnits(board, 0);
    }
  }
  return boards;
}

// Needed once read_tree has committed, since from then on no guard owns the nodes. Clearing the
// list keeps the caller from holding freed pointers.
void release_tree(std::vector<HierarchicalDBEnt*>& list) {
  for (HierarchicalDBEnt* node : list) free_node(node);
  list.clear();
}

// Runs inside the caller's transaction. The record is read back after the insert, so that values
// set by the store, such as the id, reach the caller.
void folder_insert(IDispatch* transaction, BoardFolderDBEnt* folder) {
  frame::Operation op(kFolder.cls);
  begin_in(op, transaction);
  frame::write_record(op, folder, kFolder.full);
  frame::write_record(op, folder, kFolder.new_key);
  op.execute_checked(frame::ACTION_INSERT, kFolder.context.insert);
  // The read goes into a copy, so a failing read leaves the caller's record unchanged, and fields
  // that are not read back keep their values.
  BoardFolderDBEnt read = *folder;
  frame::read_properties(op.object(), &read, kFolder.full);
  op.release();
  *folder = read;
}

// Removes only the folder record. Its place in the tree is a separate row, which delete_node
// removes.
void folder_delete(IDispatch* transaction, const BoardFolderDBEnt* folder) {
  frame::Operation op(kFolder.cls);
  begin_in(op, transaction);
  frame::write_record(op, folder, kFolder.full);
  op.execute_checked(frame::ACTION_DELETE, kFolder.context.remove);
}

}  // namespace

namespace hierarchy {

// With kind folder the node must be the header of a whole BoardFolderDBEnt, because the result is
// written over the entire record. With kind board only the header is written.
void insert_node(IDispatch* transaction, HierarchicalDBEnt* node, int32_t kind) {
  frame::Operation op(kHierarchy.cls);
  begin_in(op, transaction);
  write_node(op, node, kind);
  const int16_t status = op.execute(frame::ACTION_INSERT);
  if (status != frame::STATUS_OK) op.fail(status, kHierarchy.context.insert);
  // No select is open after an insert: the new node is read by property.
  NodeRow row{};
  frame::read_properties(op.object(), &row, kNodeRead);
  op.reset();
  op.release();
  // The temporary node may turn out to be a board or a folder, so it is released through
  // free_node, which tells them apart.
  std::unique_ptr<HierarchicalDBEnt, void (*)(HierarchicalDBEnt*)> made(make_node(row), &free_node);
  if (kind == BOARD_NODE_FOLDER) {
    // The folder's whole record: the row's id and name with the header.
    BoardFolderDBEnt* folder = reinterpret_cast<BoardFolderDBEnt*>(node);
    // The row is judged by its board id, so it can come back as a board although a folder was
    // inserted. Copying it as a folder would then read the wrong record type, so just the header
    // is taken and its kind set back.
    if (made->nodeKind == BOARD_NODE_FOLDER) {
      DB_CopyBoardFolderEnt(reinterpret_cast<BoardFolderDBEnt*>(made.get()), folder);
    } else {
      std::memcpy(&folder->node, made.get(), sizeof folder->node);
      folder->node.nodeKind = BOARD_NODE_FOLDER;
    }
  } else {
    // The size is that of the header alone, so the board data behind it stays as the caller had
    // it. The kind is set again because a row without a board id is made into a folder node.
    std::memcpy(node, made.get(), sizeof *node);
    node->nodeKind = BOARD_NODE_BOARD;
  }
}

// With missing_ok a row that is already gone ends the call quietly; otherwise that status is
// checked like the others.
void delete_node(IDispatch* transaction, const HierarchicalDBEnt* node, int32_t kind,
                 bool missing_ok) {
  frame::Operation op(kHierarchy.cls);
  begin_in(op, transaction);
  write_node(op, node, kind);
  const int16_t status = op.execute(frame::ACTION_DELETE);
  if (missing_ok && status == frame::STATUS_NO_ROW) return;
  op.check_result(status, kHierarchy.context.remove);
}

}  // namespace hierarchy
}  // namespace zurav::catalogue

namespace catalogue = zurav::catalogue;
namespace frame = zurav::frame;

void DB_GetBoardHierarchy(unsigned char metric, std::vector<HierarchicalDBEnt*>& list,
                          long& boardCount) {
  boardCount = 0;
  const bool cached = catalogue::board_cache_on();
  // The cached tree gets its board data from the board cache on each read, so that cache has to be
  // whole before the nodes are filled.
  if (cached && !catalogue::hierarchy_cache::empty()) {
    catalogue::board_cache::make_whole();
    boardCount = catalogue::hierarchy_cache::take_filled(list, metric);
  }
  // One test covers two cases: the cache has just answered, or the caller passed a list that
  // already holds something. In the second case the count stays 0.
  if (!list.empty()) return;

  // This stays outside the try block because read_tree cleans up after itself; only the later
  // steps can fail with nodes in the list.
  catalogue::read_tree(list);
  try {
    // The board cache is the source of the board data even when caching is off. In that case it is
    // emptied again once the nodes are filled.
    catalogue::board_cache::fill();
    boardCount = catalogue::fill_board_nodes(list, metric);
    if (cached) {
      catalogue::hierarchy_cache::store(list);
    } else {
      catalogue::board_cache::clear();
    }
  } catch (...) {
    // A failure releases the nodes, sets the count back to 0 and drops the partly filled board
    // cache before the error goes on to the caller.
    catalogue::board_cache::clear();
    catalogue::release_tree(list);
    boardCount = 0;
    throw;
  }
}

BoardFolderDBEnt* DB_AddBoardFolderToHierarchy(BoardFolderDBEnt* folder) {
  catalogue::require(folder, catalogue::kFolderEntity, "DB_AddBoardFolderToHierarchy",
                     "the folder record");
  // Both steps work on a copy, which reaches the caller's record only after the transaction has
  // succeeded. The folder goes first, so the node is inserted from the record as the store
  // returned it.
  BoardFolderDBEnt work = *folder;
  catalogue::in_transaction(
      [&](IDispatch* transaction) {
        catalogue::folder_insert(transaction, &work);
        catalogue::hierarchy::insert_node(transaction, &work.node, BOARD_NODE_FOLDER);
      },
      [] {});
  *folder = work;
  catalogue::hierarchy_cache::clear();
  return folder;
}

void DB_SetBoardFolder(BoardFolderDBEnt* folder) {
  catalogue::require(folder, catalogue::kFolderEntity, "DB_SetBoardFolder", "the folder record");
  // A folder that is gone (11) fails like 4 and 5.
  frame::change(catalogue::kFolder, folder, frame::ACTION_UPDATE);
  // The cached tree carries the folder names, so a rename makes it stale. It is emptied whatever
  // the flag says, since caching may be turned on again later.
  catalogue::hierarchy_cache::clear();
}

void DB_DeleteBoardFolder(BoardFolderDBEnt* folder) {
  catalogue::require(folder, catalogue::kFolderEntity, "DB_DeleteBoardFolder", "the folder record");
  catalogue::in_transaction(
      [&](IDispatch* transaction) {
        // The node goes before the folder record, and one transaction holds both, so neither is
        // left without the other.
        catalogue::hierarchy::delete_node(transaction, &folder->node, BOARD_NODE_FOLDER, false);
        catalogue::folder_delete(transaction, folder);
      },
      [] {});
  catalogue::hierarchy_cache::clear();
}

void DB_MoveToBoardFolder(HierarchicalDBEnt* node, BoardFolderDBEnt* folder) {
  catalogue::require(node, catalogue::kEntity, "DB_MoveToBoardFolder", "the node");
  catalogue::require(folder, catalogue::kEntity, "DB_MoveToBoardFolder", "the folder record");
  const int32_t kind = catalogue::checked_kind(node->nodeKind, "DB_MoveToBoardFolder");
  {
    frame::Operation op(catalogue::kHierarchy.cls);
    frame::begin(op);
    catalogue::write_node(op, node, kind);
    frame::write_record(op, &folder->node, catalogue::kMoveTarget);
    const int16_t status = op.execute(frame::ACTION_MOVE);
    if (status != frame::STATUS_OK) op.fail(status, catalogue::kHierarchy.context.update);
    // The new parent key and level are read into a copy, and the caller's header changes only when
    // that read has succeeded. Board or folder data behind the header is not touched.
    HierarchicalDBEnt moved = *node;
    frame::read_properties(op.object(), &moved, catalogue::kMovedNode);
    op.release();
    *node = moved;
  }
  catalogue::hierarchy_cache::clear();
}
