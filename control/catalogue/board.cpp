// IBoard: a board of the catalogue, keyed by Id from its sequence, with its
// measured values (metric), appearance data and ten slot ids: six liner
// papers (boards) and four fluted mediums. Deleting a board removes its node
// from the board hierarchy with it. HasDependents and Replace are in
// board_references.cpp.
#include "catalogue/board.h"

#include "objects/classes.h"
#include "contract/classes/board.h"
#include "objects/rows.h"
#include "site/status.h"
#include "store/transaction_guard.h"
#include "catalogue/table_file.h"

namespace zurav::control {
namespace {

namespace c = contract::board;

// The board row and its hierarchy node go together: no node is left naming
// a board that is gone.
int16_t delete_board(Object& self, store::Connection& connection) {
  int16_t s = status::kOk;
  store::atomically(connection, [&] {
    s = run_generic_action(self, connection, 3);
    if (s != status::kOk) return;
    store::StatementLease node = connection.prepare("DELETE FROM zv_board_node WHERE board_id = ?");
    node->bind_int(1, self.cell_by_id(c::Id.id).number);
    node->step();
  });
  return s;
}

int16_t board_actions(Object& self, store::Connection& connection, int16_t action) {
  if (action == 3) return delete_board(self, connection);
  return table_file_action(self, connection, action, c::XmlFilePath.id, &select_all_rows);
}

}  // namespace

const ClassDef& board_class() {
  static const ClassOutline outline{&c::kClass, "board",       Shape::Entity,
                                    "zv_board", "zv_board_id", &board_actions};
  static const ClassDef def(outline, {
                                         key(c::Id, Key::FromSequence),
                                         // Kept while the object lives; not stored.
                                         kept(c::ReadMode),
                                         kept(c::XmlFilePath),
                                         custom(c::HasDependents, &board_has_dependents),
                                         custom(c::Replace, &board_replace),
                                     });
  return def;
}

}  // namespace zurav::control
