// IHierarchicalBoard: the nodes of the board hierarchy, a tree of folders
// holding boards and folders. A node names its board (BoardId) or its
// folder (FolderId); the board's code and description and the folder's
// name are read from their own rows with every node.
//
// Keys: the scheme of tree_keys.h, with segments from the sequence
// zv_board_node_id. A node keeps its segment when it moves, and its key (and
// the keys of the nodes below it) change with its new parent.
#include "contract/classes/board_hierarchy.h"

#include <optional>

#include "objects/classes.h"
#include "objects/references.h"
#include "objects/rows.h"
#include "site/status.h"
#include "store/transaction_guard.h"
#include "catalogue/table_file.h"
#include "objects/tree_keys.h"

namespace zurav::control {
namespace {

namespace h = contract::board_hierarchy;

using tree::check_blanks;
using tree::kSegment;
// A key fits the property: at most capacity - 1 characters.
constexpr std::size_t kLongestKey = static_cast<std::size_t>(h::Key.capacity) - 1;

// A row of zv_board_node as the checks and moves need it. An id of 0 stands for the NULL column,
// so folder_id == 0 marks a board's node.
struct Node {
  std::string key;
  std::string parent;
  int64_t level = 0;
  int64_t board_id = 0;
  int64_t folder_id = 0;
};

// An id put, with the null value read as none.
int64_t id_of(Object& self, DISPID member) {
  const int64_t id = self.cell_by_id(member).number;
  return id == kNullValue ? 0 : id;
}

// The node where `column` (a fixed column name) equals the value bound.
template <class Bind>
std::optional<Node> find_node(store::Connection& connection, const char* column, Bind&& bind) {
  // A column name cannot be bound, so it is joined into the SQL and must be a literal of this
  // file; the value searched for goes in as parameter 1.
  store::StatementLease find = connection.prepare(
      std::string("SELECT node_key, parent_key, node_level, COALESCE(board_id, 0), "
                  "COALESCE(folder_id, 0) FROM zv_board_node WHERE ") +
      column + " = ?");
  bind(*find);
  // Only the first row is read. That is enough because insert_node refuses a second node for the
  // same board or folder.
  if (!find->step()) return std::nullopt;
  return Node{find->column_text(0), find->column_text(1), find->column_int(2), find->column_int(3),
              find->column_int(4)};
}

std::optional<Node> node_by_key(store::Connection& connection, const std::string& key) {
  return find_node(connection, "node_key", [&](store::Statement& s) { s.bind_text(1, key); });
}

std::optional<Node> node_by_id(store::Connection& connection, const char* column, int64_t id) {
  return find_node(connection, column, [&](store::Statement& s) { s.bind_int(1, id); });
}

// The SELECT of nodes with the joined texts, columns in the class's column
// order; `where` is a fixed condition or empty.
std::string node_select(const ClassDef& def, const store::Dialect& dialect,
                        const std::string& where) {
  std::string columns;
  // The SELECT list follows column_cells() because PackedRows::append is given the same ClassDef
  // to read the row with; a column added here by hand would shift the ones after it.
  for (int cell : def.column_cells()) {
    const Member& m = def.cell_member(static_cast<std::size_t>(cell));
    if (!columns.empty()) columns += ", ";
    // A joined member brings its own source, such as zv_board.code, and is not looked for in the
    // node's table.
    if (m.source != nullptr) {
      columns += m.source;
    } else if (m.type == Type::I4) {
      // A node has a board or a folder; the other id (NULL) reads as 0.
      columns += std::string("COALESCE(zv_board_node.") + m.column + ", 0)";
    } else {
      columns += std::string("zv_board_node.") + m.column;
    }
  }
  // Each node has one of the two ids, so one of the joins finds no row for it. Inner joins would
  // drop the nodes altogether.
  std::string sql = "SELECT " + columns +
                    " FROM zv_board_node LEFT JOIN zv_board ON zv_board.id = "
                    "zv_board_node.board_id LEFT JOIN zv_board_folder ON zv_board_folder.id = "
                    "zv_board_node.folder_id";
  if (!where.empty()) sql += " WHERE " + where;
  // A parent's key is the beginning of its children's keys, so text order lists each folder
  // directly before what it holds, and siblings by their own segment.
  return sql + " ORDER BY " + dialect.text_order("zv_board_node.node_key");
}

PackedRows tree_rows(const Object& self, store::Connection& connection) {
  PackedRows rows;
  store::StatementLease all = connection.prepare(node_select(self.def(), connection.dialect(), ""));
  while (all->step()) rows.append(*all, self.def());
  return rows;
}

// Opens the result of the node with `key`; false when it is gone.
bool answer_node(Object& self, store::Connection& connection, const std::string& key) {
  // Takes the same SELECT as the whole tree, so a single node answers with the same columns and
  // joined texts. When no row is found, the object's result is left as it was.
  store::StatementLease one = connection.prepare(
      node_select(self.def(), connection.dialect(), "zv_board_node.node_key = ?"));
  one->bind_text(1, key);
  PackedRows rows;
  if (one->step()) rows.append(*one, self.def());
  if (rows.empty()) return false;
  self.open_result(std::move(rows));
  return true;
}

// The folder node that is to hold a node: 0 with `*parent` set, else a
// refusal.
int16_t holding_folder(Object& self, store::Connection& connection, const std::string& key,
                       std::optional<Node>* parent) {
  // A status other than kOk is nonzero, so the declaration in the condition returns the refusal of
  // a key with outer blanks before any search is made.
  if (int16_t s = check_blanks(self, "ParentKey", key)) return s;
  *parent = node_by_key(connection, key);
  if (!*parent) {
    return self.fail(status::kFailure, "no node with Key \"" + key + "\" to hold the node");
  }
  if ((*parent)->folder_id == 0) {
    return self.fail(status::kFailure,
                     "the node with Key \"" + key + "\" is a board; only a folder holds nodes");
  }
  return status::kOk;
}

// The node the object names: by Key, or (Key empty, or a key that no longer
// names a node) by BoardId or FolderId.
int16_t named_node(Object& self, store::Connection& connection, Node* out) {
  // The key is tried first and the ids are the fallback. A caller holding a folder's key from
  // before a move therefore still reaches the node, as long as it also puts the FolderId.
  const std::string key = self.cell_by_id(h::Key.id).text;
  const int64_t board = id_of(self, h::BoardId.id);
  const int64_t folder = id_of(self, h::FolderId.id);
  std::optional<Node> found;
  if (!key.empty()) {
    if (int16_t s = check_blanks(self, "Key", key)) return s;
    found = node_by_key(connection, key);
    // A key that does find a node must agree with the ids put with it. With board 7's key and
    // BoardId 9 the call is refused, so that a delete or move does not hit a node the caller did
    // not mean. An id left at 0 is not compared.
    if (found &&
        ((board != 0 && found->board_id != board) || (folder != 0 && found->folder_id != folder))) {
      return self.fail(status::kFailure, "the node with Key \"" + key + "\" is not the node of " +
                                             (board != 0 ? "board " + std::to_string(board)
                                                         : "folder " + std::to_string(folder)));
    }
  }
  // Reached with nothing found when the key is empty or names no node. BoardId is tried before
  // FolderId.
  if (!found && board != 0) found = node_by_id(connection, "board_id", board);
  if (!found && folder != 0) found = node_by_id(connection, "folder_id", folder);
  if (found) {
    *out = *found;
    return status::kOk;
  }
  // Naming nothing is a wrong call and gives kFailure; naming a node that is not there gives
  // kNoRow further down.
  if (key.empty() && board == 0 && folder == 0) {
    return self.fail(status::kFailure, "name the node by its Key, BoardId or FolderId");
  }
  // Lists whatever was put, for example: Key "00000001", FolderId 3.
  std::string named;
  if (!key.empty()) named = "Key \"" + key + "\"";
  if (board != 0)
    named += (named.empty() ? "" : ", ") + std::string("BoardId ") + std::to_string(board);
  if (folder != 0)
    named += (named.empty() ? "" : ", ") + std::string("FolderId ") + std::to_string(folder);
  return self.fail(status::kNoRow, "no node of the board hierarchy with " + named);
}

int16_t insert_node(Object& self, store::Connection& connection) {
  if (int16_t s = check_texts(self)) return s;
  const int64_t board = id_of(self, h::BoardId.id);
  const int64_t folder = id_of(self, h::FolderId.id);
  // The two tests are equal when both ids are put or neither is. Board 5 with folder 0 gives true
  // and false, which passes.
  if ((board != 0) == (folder != 0)) {
    return self.fail(status::kFailure,
                     "a node of the board hierarchy is a board or a folder: put either BoardId "
                     "or FolderId, not both and not neither");
  }
  const char* column = board != 0 ? "board_id" : "folder_id";
  const int64_t id = board != 0 ? board : folder;
  const std::string what = (board != 0 ? "board " : "folder ") + std::to_string(id);
  const std::string parent_key = self.cell_by_id(h::ParentKey.id).text;
  std::string key;
  int16_t s = status::kOk;
  store::atomically(connection, [&] {
    {
      // The inner block ends this statement's lease before the next statements are prepared.
      store::StatementLease exists =
          connection.prepare(board != 0 ? "SELECT 1 FROM zv_board WHERE id = ?"
                                        : "SELECT 1 FROM zv_board_folder WHERE id = ?");
      exists->bind_int(1, id);
      if (!exists->step()) {
        s = self.fail(status::kFailure, "no " + what + " is stored: a node names a stored " +
                                            (board != 0 ? "board" : "folder"));
        return;
      }
    }
    // One node for each board or folder is what lets node_by_id, and so named_node, take an id as
    // the name of a node.
    if (std::optional<Node> old = node_by_id(connection, column, id)) {
      s = self.fail(status::kFailure,
                    what + " has a node in the hierarchy already (Key \"" + old->key + "\")");
      return;
    }
    // An empty ParentKey puts the node at the root with level 0; otherwise it lies one level below
    // its folder.
    int64_t level = 0;
    if (!parent_key.empty()) {
      std::optional<Node> parent;
      if ((s = holding_folder(self, connection, parent_key, &parent)) != status::kOk) return;
      level = parent->level + 1;
    }
    // Builds the new key below parent_key and refuses one longer than kLongestKey. It comes after
    // the other checks, directly before the insert that uses the key.
    if ((s = tree::child_key(self, connection, parent_key, kLongestKey, "hierarchy", &key)) !=
        status::kOk)
      return;
    store::StatementLease add = connection.prepare(
        "INSERT INTO zv_board_node (node_key, parent_key, node_level, board_id, folder_id) "
        "VALUES (?, ?, ?, ?, ?)");
    add->bind_text(1, key);
    add->bind_text(2, parent_key);
    add->bind_int(3, level);
    // The id that does not apply is stored as NULL, not 0; find_node and node_select turn it back
    // into 0 with COALESCE.
    if (board != 0)
      add->bind_int(4, board);
    else
      add->bind_null(4);
    if (folder != 0)
      add->bind_int(5, folder);
    else
      add->bind_null(5);
    add->step();
  });
  if (s != status::kOk) return s;
  // The stored node is what the properties answer now.
  answer_node(self, connection, key);
  // Only the values of the stored node are wanted, so the result that brought them is closed again
  // and the caller is not left with open rows.
  self.close_result();
  return status::kOk;
}

int16_t delete_node(Object& self, store::Connection& connection) {
  int16_t s = status::kOk;
  store::atomically(connection, [&] {
    Node node;
    if ((s = named_node(self, connection, &node)) != status::kOk) return;
    // holding_folder lets only folders become parents, so a board's node has nothing below it to
    // count.
    if (node.folder_id != 0) {
      store::StatementLease count =
          connection.prepare("SELECT COUNT(*) FROM zv_board_node WHERE parent_key = ?");
      count->bind_text(1, node.key);
      const int64_t held = count->step() ? count->column_int(0) : 0;
      if (held > 0) {
        s = self.fail(status::kFailure, "the folder " + std::to_string(node.folder_id) +
                                            " still holds " + std::to_string(held) +
                                            (held == 1 ? " node" : " nodes") +
                                            "; move or delete them first");
        return;
      }
    }
    // Deletes by the key of the node found, not by the Key property, which may be empty or out of
    // date when an id named the node.
    store::StatementLease drop = connection.prepare("DELETE FROM zv_board_node WHERE node_key = ?");
    drop->bind_text(1, node.key);
    drop->step();
  });
  // Runs after a refusal too, so no earlier result stays open on the object.
  self.close_result();
  return s;
}

// Execute(6): the node takes the ParentKey put as its parent (empty: the
// root); the nodes below it move with it.
int16_t move_node(Object& self, store::Connection& connection) {
  const std::string parent_key = self.cell_by_id(h::ParentKey.id).text;
  std::string key;
  int16_t s = status::kOk;
  store::atomically(connection, [&] {
    Node node;
    if ((s = named_node(self, connection, &node)) != status::kOk) return;
    int64_t level = 0;
    // An empty ParentKey skips the checks on the parent: the root needs no folder, and moving
    // there cannot put a node below itself.
    if (!parent_key.empty()) {
      std::optional<Node> parent;
      if ((s = holding_folder(self, connection, parent_key, &parent)) != status::kOk) return;
      // The nodes below a folder are the keys it begins.
      if (parent_key.compare(0, node.key.size(), node.key) == 0) {
        // Segments have a fixed width, so a matching beginning means the node itself or one below
        // it. With node 00000001, the parents 00000001 and 0000000100000002 are both refused; a
        // parent key shorter than the node's cannot match.
        s = self.fail(status::kFailure,
                      "a folder cannot be moved into itself or a folder below it");
        return;
      }
      level = parent->level + 1;
    }
    // The last segment is the node's own and goes with it: 0000000100000002 moved under 00000005
    // becomes 0000000500000002, and moved to the root it becomes 00000002.
    key = parent_key + node.key.substr(node.key.size() - kSegment);
    // Leaves with kOk and with key set, so the node is still read back below although nothing was
    // written.
    if (key == node.key) return;  // it is there already
    const int64_t old_length = static_cast<int64_t>(node.key.size());
    {
      // Finds the longest key in the part of the tree that moves, the node's own included. The
      // whole part has to fit, not just the node.
      store::StatementLease deepest = connection.prepare(
          "SELECT MAX(LENGTH(node_key)) FROM zv_board_node WHERE substr(node_key, 1, ?) = ?");
      deepest->bind_int(1, old_length);
      deepest->bind_text(2, node.key);
      const int64_t longest = deepest->step() ? deepest->column_int(0) : old_length;
      // Each key in the moved part changes length by the same amount. A node with key length 8 and
      // a child at 16, given a new key of 248, would need 16 - 8 + 248 = 256 characters for the
      // child.
      if (longest - old_length + static_cast<int64_t>(key.size()) >
          static_cast<int64_t>(kLongestKey)) {
        s = self.fail(status::kFailure, "the hierarchy would be too deep below \"" + parent_key +
                                            "\": a key has at most " + std::to_string(kLongestKey) +
                                            " characters");
        return;
      }
    }
    // Replaces the old beginning in the keys of the nodes below. Positions in substr count from 1,
    // so old_length + 1 is the first character kept. When 0000000100000002 moves to the root, its
    // child 000000010000000200000003 keeps 00000003 and becomes 0000000200000003; of the child's
    // parent_key nothing is left after the cut, so it becomes 00000002.
    store::StatementLease below = connection.prepare(
        "UPDATE zv_board_node SET node_key = CAST(? AS TEXT) || substr(node_key, ?), "
        "parent_key = CAST(? AS TEXT) || substr(parent_key, ?), node_level = node_level + ? "
        "WHERE substr(node_key, 1, ?) = ? AND node_key <> ?");
    below->bind_text(1, key);
    below->bind_int(2, old_length + 1);
    below->bind_text(3, key);
    below->bind_int(4, old_length + 1);
    below->bind_int(5, level - node.level);
    // The same difference holds for each node below, and it is negative when the part moves up:
    // from level 2 to the root it is -2.
    below->bind_int(6, old_length);
    below->bind_text(7, node.key);
    // The node itself must stay out of this update. Its parent_key is shorter than its key, so the
    // cut would leave nothing and make the node its own parent.
    below->bind_text(8, node.key);
    step_on(*below, "zv_board_node");
    // The node still has its old key here, because the update above left it out, so the old key
    // finds it.
    store::StatementLease self_row = connection.prepare(
        "UPDATE zv_board_node SET node_key = ?, parent_key = ?, node_level = ? WHERE node_key = ?");
    self_row->bind_text(1, key);
    self_row->bind_text(2, parent_key);
    self_row->bind_int(3, level);
    self_row->bind_text(4, node.key);
    step_on(*self_row, "zv_board_node");
  });
  if (s != status::kOk) return s;
  // Reads the node back under its new key, so that the object's Key, ParentKey and Level are those
  // after the move.
  answer_node(self, connection, key);
  self.close_result();
  return status::kOk;
}

// With a Key this selects one node, without one the whole tree; BoardId and FolderId are not
// looked at. Unlike insert and move, a successful select leaves its result open.
int16_t select_nodes(Object& self, store::Connection& connection) {
  const std::string key = self.cell_by_id(h::Key.id).text;
  if (!key.empty()) {
    if (int16_t s = check_blanks(self, "Key", key)) return s;
    if (answer_node(self, connection, key)) return status::kOk;
    // Closes a result left from an earlier call, so that a select that finds nothing does not
    // leave old rows behind.
    self.close_result();
    return self.fail(status::kNoRow, "no node of the board hierarchy with Key \"" + key + "\"");
  }
  PackedRows rows = tree_rows(self, connection);
  if (rows.empty()) {
    self.close_result();
    return self.fail(status::kNoRow, "the board hierarchy has no node");
  }
  self.open_result(std::move(rows));
  return status::kOk;
}

// Action 2 has a case of its own, since the default would hand it on to table_file_action. A
// changed key or parent has to go through move_node, which also rewrites the nodes below.
int16_t hierarchy_actions(Object& self, store::Connection& connection, int16_t action) {
  switch (action) {
    case 1:
      return insert_node(self, connection);
    case 2:
      return self.fail(status::kFailure,
                       "IHierarchicalBoard does not update nodes: move a node with Execute(6)");
    case 3:
      return delete_node(self, connection);
    case 4:
      return select_nodes(self, connection);
    case 6:
      return move_node(self, connection);
    default:
      // Passes tree_rows where the plain classes pass select_all_rows, so the rows come with the
      // joined texts and in tree order.
      return table_file_action(self, connection, action, h::XmlFilePath.id, &tree_rows);
  }
}

}  // namespace

const ClassDef& board_hierarchy_class() {
  static const ClassOutline outline{&h::kClass,      "board hierarchy node", Shape::Entity,
                                    "zv_board_node", "zv_board_node_id",     &hierarchy_actions};
  // Key::Given because insert_node builds the key from the parent's; it is not a plain number from
  // the sequence. The joined members belong to other tables and are only read.
  static const ClassDef def(
      outline, {
                   stored_as(h::Key, "node_key", Key::Given),
                   stored_as(h::Level, "node_level"),
                   joined(h::BoardCode, "zv_board.code"),
                   joined(h::BoardDescription, "zv_board.description"),
                   joined(h::FolderName, "zv_board_folder.name"),
                   kept(h::XmlFilePath),
               });
  return def;
}

}  // namespace zurav::control
