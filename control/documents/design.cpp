// IDesign: one revision of a design, a row of zv_design keyed by (Name
// compared by its fold, ResourceID, Revision), with its attached lists in
// child tables found by the row's id (design_lists.h). ResourceName is the
// name of the design's resource, read with every row.
// - Execute(1) inserts the row (its id from zv_design_id) and every list put;
//   a key that is stored is status 5.
// - Execute(2) writes the header properties put since Reset and replaces
//   every list put; 11 when the key names no design.
// - Execute(3) deletes the design with its attached rows; 11 as above.
// - Execute(4) selects by the key parts put (all three: that revision; Name
//   and ResourceID: every revision of the design; none: every design), and
//   with Filter put only the designs that meet it; ordered by key. Count is
//   the number of rows selected.
// Every write runs in one store transaction (a savepoint inside an open
// one), so a failure leaves the stored design as it was.
// CopyMoveDesingProject(mode, name, resource id, revision): mode 1 copies
// the design to the key given, as a new design with all its lists; mode 2
// moves it there (its row and lists stay, only the key changes).
#include "contract/classes/design.h"

#include <array>
#include <deque>
#include <mutex>

#include "objects/classes.h"
#include "documents/design_lists.h"
#include "text/fold.h"
#include "objects/references.h"
#include "objects/rows.h"
#include "search/search_filter.h"
#include "site/status.h"
#include "store/transaction_guard.h"
#include "text/utf.h"
#include "util/strings.h"

namespace zurav::control {
namespace {

namespace c = contract::design;

// The key parts, as bits of a select's conditions.
constexpr int kByName = 1, kByResource = 2, kByRevision = 4;

// The columns of a design as the class's selects read them (the resource's
// name through its id), qualified with the alias "d" of the filter.
std::string design_columns(const ClassDef& def) {
  std::string columns;
  for (int cell : def.column_cells()) {
    const Member& m = def.cell_member(static_cast<std::size_t>(cell));
    if (!columns.empty()) columns += ", ";
    if (m.source != nullptr) {
      columns += "COALESCE((SELECT r.name FROM zv_resource r WHERE r.id = d.resource_id), '')";
    } else {
      columns += std::string("d.") + m.column;
    }
  }
  return columns;
}

std::string key_conditions(int parts) {
  std::string where;
  const auto add = [&](const char* condition) {
    where += where.empty() ? " WHERE " : " AND ";
    where += condition;
  };
  if ((parts & kByName) != 0) add("d.name_folded = ?");
  if ((parts & kByResource) != 0) add("d.resource_id = ?");
  if ((parts & kByRevision) != 0) add("d.revision = ?");
  return where;
}

std::string order_by(const store::Dialect& dialect) {
  return " ORDER BY " + dialect.text_order("d.name_folded") + ", d.resource_id, d.revision";
}

// The select by the key parts `parts`, made once per dialect and kind.
const std::string& design_select(const ClassDef& def, const store::Dialect& dialect, int parts) {
  static std::mutex lock;
  static std::deque<std::pair<const store::Dialect*, std::array<std::string, 8>>> made;
  std::lock_guard<std::mutex> hold(lock);
  for (const auto& entry : made) {
    if (entry.first == &dialect) return entry.second[static_cast<std::size_t>(parts)];
  }
  std::array<std::string, 8> sql;
  for (int p = 0; p < 8; ++p) {
    sql[static_cast<std::size_t>(p)] = "SELECT " + design_columns(def) + " FROM zv_design d" +
                                       key_conditions(p) + order_by(dialect);
  }
  made.emplace_back(&dialect, std::move(sql));
  return made.back().second[static_cast<std::size_t>(parts)];
}

int put_key_parts(Object& self) {
  int parts = 0;
  if (self.cell_by_id(c::Name.id).put) parts |= kByName;
  if (self.cell_by_id(c::ResourceId.id).put) parts |= kByResource;
  if (self.cell_by_id(c::Revision.id).put) parts |= kByRevision;
  return parts;
}

int bind_key_parts(store::Statement& statement, int index, Object& self, int parts) {
  if ((parts & kByName) != 0) statement.bind_text(index++, fold_case(self.cell_by_id(c::Name.id).text));
  if ((parts & kByResource) != 0) statement.bind_int(index++, self.cell_by_id(c::ResourceId.id).number);
  if ((parts & kByRevision) != 0) statement.bind_int(index++, self.cell_by_id(c::Revision.id).number);
  return index;
}

int16_t select_designs(Object& self, store::Connection& connection) {
  if (int16_t s = check_key_texts(self, false)) {
    self.close_result();
    return s;
  }
  const int parts = put_key_parts(self);
  const DesignPut* put = kept_design_put(self);
  PackedRows rows;
  if (put != nullptr && put->filter.vt != VT_EMPTY) {
    const SearchTable& table = design_search_table();
    FilterSql filter;
    std::string error;
    if (!compile_filter(put->filter, table, connection.dialect(), &filter, &error)) {
      self.close_result();
      return self.fail(status::kFailure, error);
    }
    std::string where = key_conditions(parts);
    if (!filter.where.empty()) where += (where.empty() ? " WHERE (" : " AND (") + filter.where + ")";
    store::StatementLease list =
        connection.prepare("SELECT " + design_columns(self.def()) + " FROM zv_design " +
                           table.alias + where + order_by(connection.dialect()));
    bind_filter(*list, filter, bind_key_parts(*list, 1, self, parts));
    while (list->step()) rows.append(*list, self.def());
  } else {
    store::StatementLease list = connection.prepare(design_select(self.def(), connection.dialect(), parts));
    bind_key_parts(*list, 1, self, parts);
    while (list->step()) rows.append(*list, self.def());
  }
  return open_counted(self, std::move(rows), c::Count.id,
                      parts == 0 ? std::string("no design is stored that the list asks for")
                                 : "no design with " + describe_key(self));
}

std::optional<int64_t> design_id_of(store::Connection& connection, const std::string& name,
                                    int64_t resource, int64_t revision) {
  store::StatementLease find = connection.prepare(
      "SELECT id FROM zv_design WHERE name_folded = ? AND resource_id = ? AND revision = ?");
  find->bind_text(1, fold_case(name));
  find->bind_int(2, resource);
  find->bind_int(3, revision);
  if (find->step()) return find->column_int(0);
  return std::nullopt;
}

int16_t no_design(Object& self) {
  return self.fail(status::kNoRow, "no design with " + describe_key(self));
}

// Runs `work(id)` on the stored design whose key is put, in one store
// transaction; 11 when no design has the key.
template <class Work>
int16_t on_stored_design(Object& self, store::Connection& connection, Work&& work) {
  int16_t s = status::kOk;
  store::atomically(connection, [&] {
    const std::optional<int64_t> id = stored_design_id(self, connection);
    s = id ? work(*id) : no_design(self);
  });
  return s;
}

int16_t key_taken(Object& self, const std::string& key) {
  const std::string text = "a design with " + key + " already exists";
  Site::instance().set_error(error_code::kConstraint, text);
  return self.fail(status::kStoreFailure, text);
}

// Runs a write of a design and its lists in one transaction: `work` writes
// the header and answers the design's id, none when the key names no design.
// A key found stored (`work` throws a constraint failure) and a constraint
// failure of the key index (another seat stored it in the meantime) are one
// answer, status 5.
template <class Work>
int16_t write_design(Object& self, store::Connection& connection, Work&& work) {
  static const DesignPut kNothing;
  const DesignPut* put = kept_design_put(self);
  if (put == nullptr) put = &kNothing;
  if (int16_t s = check_texts(self)) return s;
  if (int16_t s = check_lists(self, *put)) return s;
  int16_t s = status::kOk;
  self.close_result();
  try {
    store::atomically(connection, [&] {
      const std::optional<int64_t> id = work();
      if (!id) {
        s = no_design(self);
        return;
      }
      write_lists(connection, *id, *put);
    });
  } catch (const store::StoreError& e) {
    if (e.kind() != store::ErrorKind::Constraint) throw;
    return key_taken(self, describe_key(self));
  }
  return s;
}

int16_t insert_design(Object& self, store::Connection& connection) {
  if (int16_t s = check_key_texts(self, true)) return s;
  return write_design(self, connection, [&]() -> std::optional<int64_t> {
    if (stored_design_id(self, connection)) {
      throw store::StoreError(store::ErrorKind::Constraint, "the key is stored");
    }
    const int64_t id = connection.next_sequence_value("zv_design_id");
    store::StatementLease add = connection.prepare(insert_with_id_sql(self.def(), connection.dialect()));
    add->bind_int(1, id);
    bind_stored_columns(*add, 2, self);
    add->step();
    return id;
  });
}

int16_t update_design(Object& self, store::Connection& connection) {
  if (int16_t s = check_key_texts(self, true)) return s;
  return write_design(self, connection, [&]() -> std::optional<int64_t> {
    if (update_put_columns(self, connection) != status::kOk) {
      self.error_text().clear();
      return std::nullopt;
    }
    return stored_design_id(self, connection);
  });
}

int16_t delete_design(Object& self, store::Connection& connection) {
  if (int16_t s = check_key_texts(self, true)) return s;
  self.close_result();
  return on_stored_design(self, connection, [&](int64_t id) -> int16_t {
    delete_lists(connection, id);
    store::StatementLease drop = connection.prepare("DELETE FROM zv_design WHERE id = ?");
    drop->bind_int(1, id);
    step_on(*drop, "zv_design");
    return status::kOk;
  });
}

int16_t design_actions(Object& self, store::Connection& connection, int16_t action) {
  switch (action) {
    case 1: return insert_design(self, connection);
    case 2: return update_design(self, connection);
    case 3: return delete_design(self, connection);
    case 4: return select_designs(self, connection);
    default: return -1;
  }
}

HRESULT put_filter(Object& self, Call& call) {
  if (call.count() != 1) return DISP_E_BADPARAMCOUNT;
  const VARIANT& given = call.arg(0);
  const VARIANT* value = given.vt == (VT_BYREF | VT_VARIANT) && given.pvarVal != nullptr
                             ? given.pvarVal
                             : &given;
  VARIANT copy;
  VariantInit(&copy);
  if (value->vt != VT_EMPTY && value->vt != VT_NULL) {
    if (HRESULT hr = VariantCopy(&copy, value); FAILED(hr)) return hr;
  }
  DesignPut& put = design_put(self);
  VariantClear(&put.filter);
  put.filter = copy;
  return S_OK;
}

// The columns a copy carries over from the source row: all but the id and
// the key.
const std::string& copied_columns(const ClassDef& def) {
  static const std::string columns = [&] {
    std::string list;
    for (int cell : def.column_cells()) {
      const Member& m = def.cell_member(static_cast<std::size_t>(cell));
      if (m.source != nullptr || m.key != Key::None) continue;
      if (!list.empty()) list += ", ";
      list += m.column;
    }
    return list;
  }();
  return columns;
}

struct Target {
  std::string name;
  int32_t resource = 0;
  int16_t revision = 0;
  // Binds the name, its fold, the resource and the revision from parameter
  // `first` on; returns the next index.
  int bind(store::Statement& statement, int first) const {
    statement.bind_text(first, name);
    statement.bind_text(first + 1, fold_case(name));
    statement.bind_int(first + 2, resource);
    statement.bind_int(first + 3, revision);
    return first + 4;
  }
  std::string describe() const {
    return "Name \"" + name + "\", ResourceID " + std::to_string(resource) + ", Revision " +
           std::to_string(revision);
  }
};

int16_t check_target(Object& self, const Target& target) {
  if (target.name.empty()) {
    return self.fail(status::kFailure, "CopyMoveDesingProject needs a target Name: it must not be empty");
  }
  // A NUL first, then blanks around the name, then its length.
  if (std::string problem = text_problem("the target Name", target.name, 0); !problem.empty()) {
    return self.fail(status::kFailure, problem);
  }
  if (util::is_blank(target.name.front()) || util::is_blank(target.name.back())) {
    return self.fail(status::kFailure, "the target Name must not begin or end with a blank");
  }
  if (std::string problem = text_problem("the target Name", target.name, c::Name.capacity);
      !problem.empty()) {
    return self.fail(status::kFailure, problem);
  }
  return status::kOk;
}

int16_t copy_or_move(Object& self, store::Connection& connection, int32_t mode,
                     const Target& target) {
  return on_stored_design(self, connection, [&](int64_t source) -> int16_t {
    const std::optional<int64_t> taken =
        design_id_of(connection, target.name, target.resource, target.revision);
    // A move onto its own key (another letter case of the name) renames it.
    if (taken && !(mode == 2 && *taken == source)) return key_taken(self, target.describe());
    if (mode == 2) {
      store::StatementLease move = connection.prepare(
          "UPDATE zv_design SET name = ?, name_folded = ?, resource_id = ?, revision = ? "
          "WHERE id = ?");
      move->bind_int(target.bind(*move, 1), source);
      step_on(*move, "zv_design");
      return status::kOk;
    }
    const int64_t id = connection.next_sequence_value("zv_design_id");
    const std::string& columns = copied_columns(self.def());
    store::StatementLease copy = connection.prepare(
        "INSERT INTO zv_design (id, name, name_folded, resource_id, revision, " + columns +
        ") SELECT ?, ?, ?, ?, ?, " + columns + " FROM zv_design WHERE id = ?");
    copy->bind_int(1, id);
    copy->bind_int(target.bind(*copy, 2), source);
    step_on(*copy, "zv_design");
    copy_lists(connection, source, id);
    return status::kOk;
  });
}

HRESULT copy_move(Object& self, Call& call) {
  int32_t mode = 0;
  Target target;
  HRESULT hr = arg_i4(call, 0, &mode);
  if (SUCCEEDED(hr)) hr = arg_text(call, 1, &target.name);
  if (SUCCEEDED(hr)) hr = arg_i4(call, 2, &target.resource);
  if (SUCCEEDED(hr)) hr = arg_i2(call, 3, &target.revision);
  if (FAILED(hr)) return hr;
  self.error_text().clear();
  const auto answer = [&](int16_t status) {
    result_i2(call, status);
    return S_OK;
  };
  if (!self.logged_in()) return answer(self.fail(status::kFailure, "not logged in"));
  if (mode != 1 && mode != 2) {
    return answer(self.fail(status::kFailure,
                            "CopyMoveDesingProject does not know the mode " + std::to_string(mode) +
                                ": 1 copies the design, 2 moves it"));
  }
  if (int16_t s = check_key_texts(self, true)) return answer(s);
  if (int16_t s = check_target(self, target)) return answer(s);
  return answer(self.guarded([&](store::Connection& connection) -> int16_t {
    return copy_or_move(self, connection, mode, target);
  }));
}

}  // namespace

std::optional<int64_t> stored_design_id(Object& self, store::Connection& connection) {
  return design_id_of(connection, self.cell_by_id(c::Name.id).text,
                      self.cell_by_id(c::ResourceId.id).number,
                      self.cell_by_id(c::Revision.id).number);
}

const ClassDef& design_class() {
  static const ClassOutline outline{&c::kClass, "design", Shape::Entity, "zv_design",
                                    "zv_design_id", &design_actions};
  static const ClassDef def(
      outline, {
                   caseless(c::Name, Key::GivenCaseless),
                   key(c::ResourceId, Key::Given),
                   key(c::Revision, Key::Given),
                   joined(c::ResourceName, "zv_resource.name"),
                   kept(c::Count),
                   custom(c::Filter, &put_filter),
                   custom(c::PrintItems, &put_print_items),
                   custom(c::Styles, &put_styles),
                   custom(c::UserFields, &put_user_fields),
                   custom(c::Thumbnails, &design_thumbnails),
                   custom(c::CopyMoveDesingProject, &copy_move),
               });
  return def;
}

}  // namespace zurav::control
