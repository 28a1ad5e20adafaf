// IBoard: a board of the catalogue, keyed by Id from its sequence, with its
// measured values (metric), appearance data and ten slot ids: six liner
// papers (boards) and four fluted mediums. Deleting a board removes its node
// from the board hierarchy with it. HasDependents and Replace are in
// board_references.cpp.
#include "catalogue/board.h"

#include "objects/classes.h"
#include "contract/classes/board.h"
#include "objects/rows.h"
#include "objects/status.h"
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
  // Columns in the order of the library's board read, so that ReadRows hands
  // a listed row over in one copy.
  static const ClassDef def(outline, {
                                         data(c::Id, "id", Key::FromSequence),
                                         data(c::Cal, "cal"),
                                         data(c::TestVal, "test_val"),
                                         data(c::IL, "il"),
                                         data(c::OG, "og"),
                                         data(c::CRRV, "crrv"),
                                         data(c::BasisWeight, "basis_weight"),
                                         data(c::BasisCost, "basis_cost"),
                                         data(c::Code, "code"),
                                         data(c::Description, "description"),
                                         data(c::Flute, "flute"),
                                         data(c::TestCode, "test_code"),
                                         data(c::Liner1, "liner1"),
                                         data(c::Medium1, "medium1"),
                                         data(c::Liner2, "liner2"),
                                         data(c::Medium2, "medium2"),
                                         data(c::Liner3A, "liner3a"),
                                         data(c::Liner3B, "liner3b"),
                                         data(c::Medium3, "medium3"),
                                         data(c::Liner4, "liner4"),
                                         data(c::Medium4, "medium4"),
                                         data(c::Liner5, "liner5"),
                                         data(c::WeightPerArea, "weight_per_area"),
                                         data(c::CostPerArea, "cost_per_area"),
                                         data(c::Transparency, "transparency"),
                                         data(c::OutClrDiffuse, "out_clr_diffuse"),
                                         data(c::OutClrSpecular, "out_clr_specular"),
                                         data(c::OutClrAmbient, "out_clr_ambient"),
                                         data(c::InClrDiffuse, "in_clr_diffuse"),
                                         data(c::InClrSpecular, "in_clr_specular"),
                                         data(c::InClrAmbient, "in_clr_ambient"),
                                         data(c::OutTexImage, "out_tex_image"),
                                         data(c::OutTexHeight, "out_tex_height"),
                                         data(c::OutTexWidth, "out_tex_width"),
                                         data(c::InTexImage, "in_tex_image"),
                                         data(c::InTexHeight, "in_tex_height"),
                                         data(c::InTexWidth, "in_tex_width"),
                                         data(c::FluteTexImage, "flute_tex_image"),
                                         data(c::FluteTexWidth, "flute_tex_width"),
                                         data(c::FluteTexOpt, "flute_tex_opt"),
                                         // Kept while the object lives; not stored.
                                         data(c::ReadMode, nullptr),
                                         data(c::XmlFilePath, nullptr),
                                         custom(c::HasDependents, &board_has_dependents),
                                         custom(c::Replace, &board_replace),
                                     });
  return def;
}

}  // namespace zurav::control
