// The board's HasDependents and Replace: a board is a paper of other boards
// (liner slots, and the mediums of medium slots), which the registry of
// references (references.cpp) knows; these two members add what tells a
// paper use apart from other references, and keep mediums one per pair.
#include <cstring>

#include "catalogue/board.h"
#include "contract/classes/board.h"
#include "objects/references.h"
#include "site/status.h"
#include "store/transaction_guard.h"

namespace zurav::control {
namespace {

namespace c = contract::board;

constexpr const char* kMediumSlots[] = {"medium1", "medium2", "medium3", "medium4"};

// Whether another board uses the board `id` as a paper.
bool used_as_paper(store::Connection& connection, int64_t id) {
  std::string sql =
      "SELECT 1 FROM zv_board WHERE id <> ? AND (liner1 = ? OR liner2 = ? OR liner3a = ? OR "
      "liner3b = ? OR liner4 = ? OR liner5 = ?";
  for (const char* slot : kMediumSlots) {
    sql += std::string(" OR ") + slot + " IN (SELECT id FROM zv_medium WHERE paper_id = ?)";
  }
  sql += ") LIMIT 1";
  store::StatementLease probe = connection.prepare(sql);
  for (int i = 1; i <= 11; ++i) probe->bind_int(i, id);
  return step_on(*probe, "zv_board");
}

// The paper uses are told apart above; the registry's other references to
// a board are "other data".
bool board_to_board(const Reference& ref) {
  return std::strcmp(ref.referring_table, "zv_board") == 0;
}

// The mediums of the paper `from` on a flute that `to` has a medium on
// already would be a second medium of one pair: the boards that use them
// take `to`'s medium, and they go.
void merge_mediums(store::Connection& connection, int64_t from, int64_t to) {
  const std::string pairs =
      "SELECT o.id FROM zv_medium o JOIN zv_medium n ON n.flute_id = o.flute_id "
      "WHERE o.paper_id = ? AND n.paper_id = ?";
  for (const char* slot : kMediumSlots) {
    const std::string column = slot;
    store::StatementLease move = connection.prepare(
        "UPDATE zv_board SET " + column +
        " = (SELECT n.id FROM zv_medium o JOIN zv_medium n ON n.flute_id = o.flute_id "
        "WHERE o.id = zv_board." +
        column + " AND o.paper_id = ? AND n.paper_id = ?) WHERE " + column + " IN (" + pairs + ")");
    move->bind_int(1, from);
    move->bind_int(2, to);
    move->bind_int(3, from);
    move->bind_int(4, to);
    step_on(*move, "zv_board");
  }
  store::StatementLease drop = connection.prepare(
      "DELETE FROM zv_medium WHERE paper_id = ? AND flute_id IN "
      "(SELECT flute_id FROM zv_medium WHERE paper_id = ?)");
  drop->bind_int(1, from);
  drop->bind_int(2, to);
  step_on(*drop, "zv_medium");
}

}  // namespace

HRESULT board_has_dependents(Object& self, Call& call) {
  if (answered_without_store(self, call)) return S_OK;
  const int64_t id = self.cell_by_id(c::Id.id).number;
  int32_t code = 0;
  const int16_t s = self.guarded([&](store::Connection& connection) -> int16_t {
    if (used_as_paper(connection, id)) {
      code = 2;
      return status::kOk;
    }
    bool other = false;
    probe_references(self, connection, &board_to_board, &other);
    code = other ? 1 : 0;
    return status::kOk;
  });
  result_count(call, s == status::kOk ? code : -1);
  return S_OK;
}

HRESULT board_replace(Object& self, Call& call) {
  int32_t to = 0;
  if (const HRESULT hr = arg_i4(call, 0, &to); FAILED(hr)) return hr;
  self.error_text().clear();
  if (!self.logged_in()) {
    result_i2(call, self.fail(status::kFailure, "not logged in"));
    return S_OK;
  }
  if (is_null_key(self, self.def().key_cells())) {
    result_i2(call, self.fail(status::kFailure, "the null key of a board cannot be replaced"));
    return S_OK;
  }
  const int64_t from = self.cell_by_id(c::Id.id).number;
  if (to == 0 || to == kNullValue) {
    result_i2(call, self.fail(status::kFailure,
                              "a board cannot be replaced by the null key (newBoardId " +
                                  std::to_string(to) + ")"));
    return S_OK;
  }
  const int16_t s = self.guarded([&](store::Connection& connection) -> int16_t {
    // The new board must be stored: references never point at nothing.
    {
      store::StatementLease exists =
          connection.prepare(self.def().sql(connection.dialect()).exists);
      exists->bind_int(1, to);
      if (!exists->step()) {
        return self.fail(status::kFailure, "no board with Id " + std::to_string(to) +
                                               " to refer to instead of board " +
                                               std::to_string(from));
      }
    }
    if (from == to) return status::kOk;
    Cell target;
    target.number = to;
    store::atomically(connection, [&] {
      merge_mediums(connection, from, to);
      rewrite_references(self, connection, {target});
    });
    return status::kOk;
  });
  result_i2(call, s);
  return S_OK;
}

}  // namespace zurav::control
