// IMedium: a fluted medium, one paper (a board) on one flute, keyed by Id
// from its sequence; each (PaperId, FluteId) pair has at most one medium.
// Execute(4) selects by Id when it is nonzero, else by the pair; a board's
// medium slot uses a medium (HasDependents).
#include "contract/classes/medium.h"

#include "objects/classes.h"
#include "objects/references.h"
#include "objects/rows.h"
#include "site/status.h"
#include "catalogue/table_file.h"

namespace zurav::control {
namespace {

namespace c = contract::medium;

std::string describe_pair(int64_t paper, int64_t flute) {
  return "PaperId " + std::to_string(paper) + ", FluteId " + std::to_string(flute);
}

// The row of the pair put, as the open result; 11 when there is none.
int16_t select_pair(Object& self, store::Connection& connection) {
  const int64_t paper = self.cell_by_id(c::PaperId.id).number;
  const int64_t flute = self.cell_by_id(c::FluteId.id).number;
  // Made once: the column list is the same on every store, and a board's
  // add or update selects a pair for each of its medium slots.
  static const std::string sql = "SELECT " + self.def().sql(connection.dialect()).columns +
                                 " FROM zv_medium WHERE paper_id = ? AND flute_id = ?";
  store::StatementLease one = connection.prepare(sql);
  one->bind_int(1, paper);
  one->bind_int(2, flute);
  PackedRows rows;
  if (one->step()) rows.append(*one, self.def());
  if (rows.empty()) {
    self.close_result();
    return self.fail(status::kNoRow, "no medium with " + describe_pair(paper, flute));
  }
  self.open_result(std::move(rows));
  return status::kOk;
}

// A second medium of a pair is refused with a text that names the pair.
int16_t insert_medium(Object& self, store::Connection& connection) {
  const int64_t paper = self.cell_by_id(c::PaperId.id).number;
  const int64_t flute = self.cell_by_id(c::FluteId.id).number;
  store::StatementLease exists =
      connection.prepare("SELECT id FROM zv_medium WHERE paper_id = ? AND flute_id = ?");
  exists->bind_int(1, paper);
  exists->bind_int(2, flute);
  if (exists->step()) {
    const std::string text = "a medium with " + describe_pair(paper, flute) +
                             " already exists (Id " + std::to_string(exists->column_int(0)) + ")";
    Site::instance().set_error(error_code::kConstraint, text);
    return self.fail(status::kStoreFailure, text);
  }
  return run_generic_action(self, connection, 1);
}

int16_t medium_actions(Object& self, store::Connection& connection, int16_t action) {
  switch (action) {
    case 1:
      return insert_medium(self, connection);
    case 4: {
      const Cell& id = self.cell_by_id(c::Id.id);
      const bool pair = self.cell_by_id(c::PaperId.id).put || self.cell_by_id(c::FluteId.id).put;
      if (id.number == 0 && pair) return select_pair(self, connection);
      return -1;  // by Id, or every medium
    }
    default:
      return table_file_action(self, connection, action, c::XmlFilePath.id, &select_all_rows);
  }
}

}  // namespace

const ClassDef& medium_class() {
  static const ClassOutline outline{&c::kClass,  "medium",       Shape::Entity,
                                    "zv_medium", "zv_medium_id", &medium_actions};
  static const ClassDef def(outline, {
                                         key(c::Id, Key::FromSequence),
                                         kept(c::XmlFilePath),
                                         custom(c::HasDependents, &has_dependents),
                                     });
  return def;
}

}  // namespace zurav::control
