// IUnitType: a unit of measure for numeric user fields, keyed by ID. The
// site's unit types are seeded with the site (schema_migrations.cpp) and are
// read only: Execute(4) lists them in ID order; inserts, updates and deletes
// are refused.
#include "contract/classes/unit_type.h"

#include "objects/classes.h"
#include "objects/object.h"
#include "objects/rows.h"
#include "site/status.h"

namespace zurav::control {
namespace {

int16_t unit_type_actions(Object& self, store::Connection&, int16_t action) {
  if (action >= 1 && action <= 3) {
    return self.fail(status::kFailure,
                     "the unit types of the site are fixed: IUnitType only lists them");
  }
  return -1;
}

}  // namespace

const ClassDef& unit_type_class() {
  namespace c = contract::unit_type;
  static const ClassOutline outline{&c::kClass,     "unit type", Shape::Entity,
                                    "zv_unit_type", nullptr,     &unit_type_actions};
  static const ClassDef def(outline, {
                                         key(c::Id, Key::Given),
                                     });
  return def;
}

// A unit-type object with the unit type `id` as its current row, carrying
// `from`'s Login and Connection; null when it is not stored.
Object* unit_type_object(Object& from, store::Connection& connection, int64_t id) {
  const ClassDef& def = unit_type_class();
  store::StatementLease one = connection.prepare(def.sql(connection.dialect()).select_one);
  one->bind_int(1, id);
  return object_with_row(def, from, *one);
}

}  // namespace zurav::control
