// IHierStyle: the characteristic tree, the site's hierarchical style codes
// (a code and a description in a tree), keyed by Key. Keys and levels are
// assigned by the control when a node is inserted (tree_keys.h, segments
// from zv_characteristic_id); a node's dependants are the nodes below it,
// the keys it begins.
// - Execute(7) (and 1) inserts a node under ParentKey (empty: a root; the
//   parent must be stored), whatever Key was put; 7 answers the rows it
//   affected (the new node) as a list, 1 leaves the new node in the
//   properties.
// - Execute(8) deletes node Key with every node below it and answers the
//   deleted rows as a list, parents first; Execute(3) deletes a node that
//   holds none.
// - Execute(2) writes Code and Description of node Key; a node does not
//   move.
// - Execute(4) with SelectMode 1 looks one node up, by Key when it is not
//   empty, else by Code (the first in key order); otherwise it lists the
//   whole tree in key order, every parent before its children.
#include "contract/classes/hier_style.h"

#include <functional>

#include "objects/classes.h"
#include "objects/references.h"
#include "objects/rows.h"
#include "site/status.h"
#include "store/transaction_guard.h"
#include "objects/tree_keys.h"

namespace zurav::control {
namespace {

namespace h = contract::hier_style;

constexpr std::size_t kLongestKey = static_cast<std::size_t>(h::Key.capacity) - 1;

std::string key_of(Object& self) { return self.cell_by_id(h::Key.id).text; }

// The rows where `where` (a fixed condition) holds, in key order.
PackedRows rows_where(const Object& self, store::Connection& connection, const std::string& where,
                      const std::function<void(store::Statement&)>& bind) {
  const RowSql& sql = self.def().sql(connection.dialect());
  store::StatementLease read = connection.prepare(
      "SELECT " + sql.columns + " FROM zv_characteristic WHERE " + where + " ORDER BY " +
      connection.dialect().text_order("node_key"));
  bind(*read);
  PackedRows rows;
  while (read->step()) rows.append(*read, self.def());
  return rows;
}

PackedRows node_and_below(const Object& self, store::Connection& connection,
                          const std::string& key) {
  return rows_where(self, connection, "substr(node_key, 1, ?) = ?", [&](store::Statement& s) {
    s.bind_int(1, static_cast<int64_t>(key.size()));
    s.bind_text(2, key);
  });
}

int16_t named_key(Object& self, std::string* key) {
  *key = key_of(self);
  if (int16_t s = tree::check_blanks(self, "Key", *key)) return s;
  if (key->empty()) return self.fail(status::kFailure, "name the characteristic by its Key");
  return status::kOk;
}

int16_t no_node(Object& self, const std::string& key) {
  self.close_result();
  return self.fail(status::kNoRow, "no characteristic with Key \"" + key + "\"");
}

int16_t insert_node(Object& self, store::Connection& connection, bool answer_rows) {
  if (int16_t s = check_texts(self)) return s;
  const std::string parent_key = self.cell_by_id(h::ParentKey.id).text;
  if (int16_t s = tree::check_blanks(self, "ParentKey", parent_key)) return s;
  std::string key;
  int16_t s = status::kOk;
  store::atomically(connection, [&] {
    int64_t level = 0;
    if (!parent_key.empty()) {
      store::StatementLease parent =
          connection.prepare("SELECT node_level FROM zv_characteristic WHERE node_key = ?");
      parent->bind_text(1, parent_key);
      if (!parent->step()) {
        s = self.fail(status::kFailure,
                      "no characteristic with Key \"" + parent_key + "\" to hold the node");
        return;
      }
      level = parent->column_int(0) + 1;
    }
    if ((s = tree::child_key(self, connection, parent_key, kLongestKey, "characteristic tree",
                             &key)) != status::kOk)
      return;
    store::StatementLease add = connection.prepare(
        "INSERT INTO zv_characteristic (node_key, parent_key, node_level, code, description) "
        "VALUES (?, ?, ?, ?, ?)");
    add->bind_text(1, key);
    add->bind_text(2, parent_key);
    add->bind_int(3, level);
    add->bind_text(4, self.cell_by_id(h::Code.id).text);
    add->bind_text(5, self.cell_by_id(h::Description.id).text);
    add->step();
  });
  if (s != status::kOk) return s;
  self.open_result(node_and_below(self, connection, key));
  if (!answer_rows) self.close_result();
  return status::kOk;
}

// Execute(8), and Execute(3) (`alone`: only a node that holds none).
int16_t delete_node(Object& self, store::Connection& connection, bool alone) {
  std::string key;
  if (int16_t s = named_key(self, &key)) return s;
  int16_t s = status::kOk;
  PackedRows gone;
  store::atomically(connection, [&] {
    gone = node_and_below(self, connection, key);
    if (gone.empty()) {
      s = no_node(self, key);
      return;
    }
    if (alone && gone.size() > 1) {
      s = self.fail(status::kFailure, "the characteristic \"" + key + "\" holds " +
                                          std::to_string(gone.size() - 1) +
                                          (gone.size() == 2 ? " node" : " nodes") +
                                          "; delete it with its dependants (Execute(8))");
      return;
    }
    store::StatementLease drop =
        connection.prepare("DELETE FROM zv_characteristic WHERE substr(node_key, 1, ?) = ?");
    drop->bind_int(1, static_cast<int64_t>(key.size()));
    drop->bind_text(2, key);
    step_on(*drop, "zv_characteristic");
  });
  if (s != status::kOk) return s;
  if (alone) {
    self.close_result();
  } else {
    self.open_result(std::move(gone));
  }
  return status::kOk;
}

int16_t update_node(Object& self, store::Connection& connection) {
  std::string key;
  if (int16_t s = named_key(self, &key)) return s;
  if (int16_t s = check_texts(self)) return s;
  self.close_result();
  store::StatementLease change = connection.prepare(
      "UPDATE zv_characteristic SET code = ?, description = ? WHERE node_key = ?");
  change->bind_text(1, self.cell_by_id(h::Code.id).text);
  change->bind_text(2, self.cell_by_id(h::Description.id).text);
  change->bind_text(3, key);
  change->step();
  if (change->rows_changed() == 0) return no_node(self, key);
  return status::kOk;
}

int16_t select_nodes(Object& self, store::Connection& connection) {
  PackedRows rows;
  if (self.cell_by_id(h::SelectMode.id).number == 1) {
    const std::string key = key_of(self);
    if (int16_t s = tree::check_blanks(self, "Key", key)) return s;
    const std::string code = self.cell_by_id(h::Code.id).text;
    rows = key.empty() ? rows_where(self, connection, "code = ?",
                                    [&](store::Statement& s) { s.bind_text(1, code); })
                       : rows_where(self, connection, "node_key = ?",
                                    [&](store::Statement& s) { s.bind_text(1, key); });
    if (rows.empty()) {
      self.close_result();
      return self.fail(status::kNoRow, key.empty() ? "no characteristic with Code \"" + code + "\""
                                                   : "no characteristic with Key \"" + key + "\"");
    }
  } else {
    rows = select_all_rows(self, connection);
    if (rows.empty()) {
      self.close_result();
      return self.fail(status::kNoRow, "the characteristic tree has no node");
    }
  }
  self.open_result(std::move(rows));
  return status::kOk;
}

int16_t hier_style_actions(Object& self, store::Connection& connection, int16_t action) {
  switch (action) {
    case 1: return insert_node(self, connection, false);
    case h::kInsertWithDependants: return insert_node(self, connection, true);
    case 2: return update_node(self, connection);
    case 3: return delete_node(self, connection, true);
    case h::kDeleteWithDependants: return delete_node(self, connection, false);
    case 4: return select_nodes(self, connection);
    default: return -1;
  }
}

}  // namespace

const ClassDef& hier_style_class() {
  static const ClassOutline outline{&h::kClass, "characteristic", Shape::Entity,
                                    "zv_characteristic", "zv_characteristic_id",
                                    &hier_style_actions};
  static const ClassDef def(outline, {
                                         stored_as(h::Key, "node_key", Key::Given),
                                         stored_as(h::Level, "node_level"),
                                         kept(h::SelectMode),
                                     });
  return def;
}

}  // namespace zurav::control
