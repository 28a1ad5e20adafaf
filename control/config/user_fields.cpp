// IUserFields: the definition of a user field, keyed by (Type, ID) as given:
// the caller chooses the id. Type says what the field belongs to: 1 designs
// (and embedded designs), 2 layouts, 3 projects; any other type is refused.
// UnitType (get) hands out a unit-type object for UnitTypeID.
#include "contract/classes/user_fields.h"

#include "objects/classes.h"
#include "objects/rows.h"
#include "site/status.h"

namespace zurav::control {
namespace {

namespace c = contract::user_fields;

int16_t check_type(Object& self) {
  const Cell& type = self.cell_by_id(c::FieldType.id);
  if (type.number >= 1 && type.number <= 3) return status::kOk;
  return self.fail(status::kFailure, "Type must be 1 (designs), 2 (layouts) or 3 (projects), not " +
                                         std::to_string(type.number));
}

// An update writes the properties put: the library changes a field's default
// expression alone (Type, ID and DefaultExpression put).
int16_t user_field_actions(Object& self, store::Connection& connection, int16_t action) {
  // A list (Execute(4) without a key) has no type to check.
  const bool keyed = action != 4 || self.cell_by_id(c::FieldType.id).put ||
                     self.cell_by_id(c::Id.id).put;
  if (action >= 1 && action <= 4 && keyed) {
    if (int16_t s = check_type(self)) {
      self.close_result();
      return s;
    }
  }
  if (action == 2) return update_put_columns(self, connection);
  return -1;
}

// UnitType (get): a new unit-type object with the field's unit type as its
// current row, owned by the caller; VT_EMPTY when UnitTypeID is 0, names no
// stored unit type, or the lookup failed (ErrorText).
HRESULT unit_type(Object& self, Call& call) {
  self.error_text().clear();
  if (!self.logged_in()) {
    self.fail(status::kFailure, "not logged in");
    result_object(call, nullptr);
    return S_OK;
  }
  const int64_t id = self.cell_by_id(c::UnitTypeId.id).number;
  Object* found = nullptr;
  if (id != 0 && id != kNullValue) {
    self.guarded([&](store::Connection& connection) -> int16_t {
      found = unit_type_object(self, connection, id);
      return status::kOk;
    });
  }
  result_object(call, found);
  return S_OK;
}

}  // namespace

const ClassDef& user_fields_class() {
  static const ClassOutline outline{&c::kClass,      "user field", Shape::Entity,
                                    "zv_user_field", nullptr,      &user_field_actions};
  static const ClassDef def(outline, {
                                         stored_as(c::FieldType, "field_type", Key::Given),
                                         key(c::Id, Key::Given),
                                         custom(c::UnitType, &unit_type),
                                     });
  return def;
}

}  // namespace zurav::control
