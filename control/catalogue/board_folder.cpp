// IBoardFolder: a folder of the board hierarchy, keyed by Id from its
// sequence. A folder that still holds nodes is not deleted; deleting an
// empty folder removes its node from the hierarchy with it.
#include "contract/classes/board_folder.h"

#include "objects/classes.h"
#include "objects/rows.h"
#include "site/status.h"
#include "store/transaction_guard.h"
#include "catalogue/table_file.h"

namespace zurav::control {
namespace {

namespace c = contract::board_folder;

int16_t delete_folder(Object& self, store::Connection& connection) {
  // Read once before anything is deleted; the count, the refusal's text and the removal of the
  // node all use this value.
  const int64_t id = self.cell_by_id(c::Id.id).number;
  int16_t s = status::kOk;
  store::atomically(connection, [&] {
    {
      // Row f is the folder's own node and the rows c are the nodes directly under it. A folder
      // that has no node joins nothing, so it counts 0 and can be deleted.
      store::StatementLease held = connection.prepare(
          "SELECT COUNT(*) FROM zv_board_node c JOIN zv_board_node f ON c.parent_key = "
          "f.node_key WHERE f.folder_id = ?");
      held->bind_int(1, id);
      const int64_t count = held->step() ? held->column_int(0) : 0;
      if (count > 0) {
        s = self.fail(status::kFailure, "the folder with Id " + std::to_string(id) +
                                            " still holds " + std::to_string(count) +
                                            (count == 1 ? " node" : " nodes") +
                                            " in the board hierarchy; move or delete them first");
        // The lambda passes no status to atomically(), so the refusal has to come before the first
        // write.
        return;
      }
    }
    s = run_generic_action(self, connection, 3);
    if (s != status::kOk) return;
    // Runs after the folder row has gone, in the same transaction, so neither is removed without
    // the other. For a folder that was not placed in the hierarchy this matches no row, which is
    // no failure.
    store::StatementLease node =
        connection.prepare("DELETE FROM zv_board_node WHERE folder_id = ?");
    node->bind_int(1, id);
    node->step();
  });
  return s;
}

int16_t folder_actions(Object& self, store::Connection& connection, int16_t action) {
  if (action == 3) return delete_folder(self, connection);
  return table_file_action(self, connection, action, c::XmlFilePath.id, &select_all_rows);
}

}  // namespace

const ClassDef& board_folder_class() {
  static const ClassOutline outline{&c::kClass,        "board folder",       Shape::Entity,
                                    "zv_board_folder", "zv_board_folder_id", &folder_actions};
  static const ClassDef def(outline, {
                                         key(c::Id, Key::FromSequence),
                                         kept(c::XmlFilePath),
                                     });
  return def;
}

}  // namespace zurav::control
