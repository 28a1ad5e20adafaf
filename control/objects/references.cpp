// The reference registry and the two members answered from it.
#include "objects/references.h"

#include <cstring>

#include "testing/fault_plan.h"
#include "text/fold.h"
#include "objects/rows.h"
#include "site/status.h"
#include "store/transaction_guard.h"

namespace zurav::control {

const std::vector<Reference>& references() {
  static const std::vector<Reference> table{
      // A person belongs to a company.
      {"zv_person", {"company_id", "company_pub_id"}, "zv_company", {"id", "pub_id"}, nullptr},
      // A company is of a company type (by code, without regard to case).
      {"zv_company", {"type"}, "zv_company_type", {"code"}, "type_folded"},
      // A board's liner papers are boards.
      {"zv_board", {"liner1"}, "zv_board", {"id"}, nullptr},
      {"zv_board", {"liner2"}, "zv_board", {"id"}, nullptr},
      {"zv_board", {"liner3a"}, "zv_board", {"id"}, nullptr},
      {"zv_board", {"liner3b"}, "zv_board", {"id"}, nullptr},
      {"zv_board", {"liner4"}, "zv_board", {"id"}, nullptr},
      {"zv_board", {"liner5"}, "zv_board", {"id"}, nullptr},
      // A board's fluted mediums.
      {"zv_board", {"medium1"}, "zv_medium", {"id"}, nullptr},
      {"zv_board", {"medium2"}, "zv_medium", {"id"}, nullptr},
      {"zv_board", {"medium3"}, "zv_medium", {"id"}, nullptr},
      {"zv_board", {"medium4"}, "zv_medium", {"id"}, nullptr},
      // A medium is one paper (a board) on one flute.
      {"zv_medium", {"paper_id"}, "zv_board", {"id"}, nullptr},
      {"zv_medium", {"flute_id"}, "zv_flute", {"id"}, nullptr},
      // A resource lives on a server.
      {"zv_resource", {"server_id"}, "zv_server", {"id"}, nullptr},
      // An autonumber rule belongs to a resource and draws on a counter.
      {"zv_autonumber", {"resource_id"}, "zv_resource", {"id"}, nullptr},
      {"zv_autonumber", {"counter_id"}, "zv_counter", {"id"}, nullptr},
      // A user field may have a unit type and offer a predefined set.
      {"zv_user_field", {"unit_type_id"}, "zv_unit_type", {"id"}, nullptr},
      {"zv_user_field", {"predefined_set_id"}, "zv_pred_set", {"id"}, nullptr},
      // The values of a predefined set may have a unit type.
      {"zv_pred_set", {"unit_type_id"}, "zv_unit_type", {"id"}, nullptr},
  };
  return table;
}

namespace {

struct KeyPart {
  const char* referring_column;
  const Member* member;  // the referred class's key property
  int cell;
};

// Matches the reference's key columns to the class's key properties.
std::vector<KeyPart> key_parts(const Reference& ref, const ClassDef& def) {
  std::vector<KeyPart> parts;
  for (std::size_t i = 0; i < ref.key_columns.size() && ref.key_columns[i] != nullptr; ++i) {
    for (int k : def.key_cells()) {
      const Member& m = def.cell_member(static_cast<std::size_t>(k));
      if (std::strcmp(m.column, ref.key_columns[i]) == 0) {
        parts.push_back(KeyPart{ref.referring_columns[i], &m, k});
      }
    }
  }
  return parts;
}

// Whether the part is compared by the referring column's fold.
bool by_fold(const Reference& ref, const KeyPart& p) {
  return ref.referring_folded != nullptr && p.member->type == Type::Text;
}

std::string condition(const Reference& ref, const std::vector<KeyPart>& parts) {
  std::string where;
  for (const KeyPart& p : parts) {
    if (!where.empty()) where += " AND ";
    where += std::string(by_fold(ref, p) ? ref.referring_folded : p.referring_column) + " = ?";
  }
  return where;
}

void bind_value(store::Statement& statement, int index, const Member& m, const Cell& value) {
  if (m.type == Type::Text) {
    statement.bind_text(index, value.text);
  } else {
    statement.bind_int(index, value.number);
  }
}

}  // namespace

bool step_on(store::Statement& statement, const char* table) {
  faults::Answer planned;
  if (faults::armed() && faults::statement(table, false, &planned)) {
    throw store::StoreError(store::ErrorKind::Io, planned.text);
  }
  const bool row = statement.step();
  if (faults::armed() && faults::statement(table, true, &planned)) {
    throw store::StoreError(store::ErrorKind::Io, planned.text);
  }
  return row;
}

namespace {

// Binds the condition's values; answers the next parameter index.
int bind_condition(store::Statement& statement, int index, const Reference& ref,
                   const std::vector<KeyPart>& parts, const Object& self) {
  for (const KeyPart& p : parts) {
    const Cell& value = self.cell(p.cell);
    if (by_fold(ref, p)) {
      statement.bind_text(index++, fold_case(value.text));
    } else {
      bind_value(statement, index++, *p.member, value);
    }
  }
  return index;
}

bool refers_to(const Object& self, const char* table) {
  return self.def().outline().table != nullptr && std::strcmp(self.def().outline().table, table) == 0;
}

}  // namespace

void result_count(Call& call, int32_t value) {
  if (call.member->type == Type::I2) {
    result_i2(call, static_cast<int16_t>(value));
  } else {
    result_i4(call, value);
  }
}

int16_t probe_references(Object& self, store::Connection& connection,
                         bool (*skip)(const Reference&), bool* found) {
  *found = false;
  for (const Reference& ref : references()) {
    if (!refers_to(self, ref.referred_table)) continue;
    if (skip != nullptr && skip(ref)) continue;
    const std::vector<KeyPart> parts = key_parts(ref, self.def());
    store::StatementLease probe =
        connection.prepare(std::string("SELECT 1 FROM ") + ref.referring_table + " WHERE " +
                           condition(ref, parts) + " LIMIT 1");
    bind_condition(*probe, 1, ref, parts, self);
    if (step_on(*probe, ref.referring_table)) {
      *found = true;
      break;
    }
  }
  return status::kOk;
}

bool is_null_key(const Object& self, const std::vector<int>& cells) {
  bool all_zero = true;
  bool numbers = false;
  for (int k : cells) {
    const Member& m = self.def().cell_member(static_cast<std::size_t>(k));
    const Cell& c = self.cell(k);
    if (m.type == Type::Text) {
      if (c.text.empty()) return true;
      all_zero = false;
    } else {
      if (c.number == kNullValue) return true;
      numbers = true;
      if (c.number != 0) all_zero = false;
    }
  }
  return numbers && all_zero;
}

bool answered_without_store(Object& self, Call& call) {
  self.error_text().clear();
  if (!self.logged_in()) {
    self.fail(status::kFailure, "not logged in");
    result_count(call, -1);
    return true;
  }
  // No row has the null key, so nothing refers to it: a reference that
  // holds it (a person without a company) refers to nothing.
  if (is_null_key(self, self.def().key_cells())) {
    result_count(call, 0);
    return true;
  }
  return false;
}

HRESULT has_dependents(Object& self, Call& call) {
  if (answered_without_store(self, call)) return S_OK;
  bool found = false;
  const int16_t s = self.guarded([&](store::Connection& connection) -> int16_t {
    return probe_references(self, connection, nullptr, &found);
  });
  result_count(call, s == status::kOk ? (found ? 1 : 0) : -1);
  return S_OK;
}

void rewrite_references(const Object& self, store::Connection& connection,
                        const std::vector<Cell>& target) {
  const ClassDef& def = self.def();
  const std::vector<int>& keys = def.key_cells();
  for (const Reference& ref : references()) {
    if (!refers_to(self, ref.referred_table)) continue;
    const std::vector<KeyPart> parts = key_parts(ref, def);
    // The referring columns take the new key, and their folds its fold.
    std::string assignments;
    for (const KeyPart& p : parts) {
      if (!assignments.empty()) assignments += ", ";
      assignments += std::string(p.referring_column) + " = ?";
      if (by_fold(ref, p)) assignments += std::string(", ") + ref.referring_folded + " = ?";
    }
    store::StatementLease rewrite = connection.prepare(
        std::string("UPDATE ") + ref.referring_table + " SET " + assignments + " WHERE " +
        condition(ref, parts));
    int index = 1;
    for (const KeyPart& p : parts) {
      for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] != p.cell) continue;
        bind_value(*rewrite, index, *p.member, target[i]);
        if (by_fold(ref, p)) rewrite->bind_text(index + 1, fold_case(target[i].text));
      }
      index += by_fold(ref, p) ? 2 : 1;
    }
    bind_condition(*rewrite, index, ref, parts, self);
    step_on(*rewrite, ref.referring_table);
  }
}

HRESULT replace_references(Object& self, Call& call) {
  const ClassDef& def = self.def();
  const std::vector<int>& keys = def.key_cells();
  if (call.count() != keys.size()) return DISP_E_BADPARAMCOUNT;
  // The new key, one argument per key property in key order.
  std::vector<Cell> target(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const Member& m = def.cell_member(static_cast<std::size_t>(keys[i]));
    HRESULT hr = S_OK;
    if (m.type == Type::Text) {
      hr = arg_text(call, static_cast<uint32_t>(i), &target[i].text);
    } else {
      int32_t v = 0;
      hr = arg_i4(call, static_cast<uint32_t>(i), &v);
      target[i].number = v;
    }
    if (FAILED(hr)) return hr;
  }
  self.error_text().clear();
  if (!self.logged_in()) {
    result_i2(call, self.fail(status::kFailure, "not logged in"));
    return S_OK;
  }
  // The null key stands for "none": rewriting it would move every row that
  // refers to nothing.
  if (is_null_key(self, keys)) {
    result_i2(call, self.fail(status::kFailure, std::string("the null key of a ") +
                                                    def.outline().label +
                                                    " cannot be replaced"));
    return S_OK;
  }
  std::string target_text;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const Member& m = def.cell_member(static_cast<std::size_t>(keys[i]));
    if (!target_text.empty()) target_text += ", ";
    target_text += std::string(m.name) + " " +
                   (m.type == Type::Text ? "\"" + target[i].text + "\""
                                         : std::to_string(target[i].number));
  }
  const int16_t s = self.guarded([&](store::Connection& connection) -> int16_t {
    // The new key must name a stored row: references never point at nothing.
    {
      store::StatementLease exists = connection.prepare(def.sql(connection.dialect()).exists);
      for (std::size_t i = 0; i < keys.size(); ++i) {
        bind_key_value(*exists, static_cast<int>(i) + 1,
                       def.cell_member(static_cast<std::size_t>(keys[i])), target[i]);
      }
      if (!exists->step()) {
        return self.fail(status::kNoRow, std::string("no ") + def.outline().label + " with " +
                                             target_text + " to refer to instead");
      }
    }
    store::atomically(connection, [&] { rewrite_references(self, connection, target); });
    return status::kOk;
  });
  result_i2(call, s);
  return S_OK;
}

}  // namespace zurav::control
