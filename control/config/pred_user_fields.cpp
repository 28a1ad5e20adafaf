// IPredUserFields: a predefined set of values a user field can offer, keyed
// by ID from its sequence, with its values (zv_pred_value, each with an ID
// of its own from zv_pred_value_id, listed in ID order: the order they were
// added). Values is a one-dimensional safe array (lower bound 0) of
// IPredUserFieldValue objects: a get answers new objects for the values of
// the current set (or the values put since Reset), a put keeps the objects'
// ID and Value for the next Execute:
// - Execute(1) with ID put nonzero adds the values put to that set (11 when
//   it is not stored); otherwise it inserts a new set (Name, UnitTypeID)
//   with the values put, and ID answers the new set's id.
// - Execute(2) writes the properties put (Name, UnitTypeID) of set ID; with
//   Values put, those values replace the set's values.
// - Execute(3) with Values put deletes those values (by their ID) from set
//   ID; otherwise it deletes the set with all its values. 11 when set ID is
//   not stored.
// - Execute(4) selects set ID when it was put, else lists every set by ID.
// Every change runs in one store transaction.
#include "contract/classes/pred_user_fields.h"

#include "objects/classes.h"
#include "contract/classes/pred_user_field_value.h"
#include "config/pred_values.h"
#include "objects/references.h"
#include "objects/rows.h"
#include "site/status.h"
#include "store/transaction_guard.h"

namespace zurav::control {
namespace {

namespace c = contract::pred_user_fields;

int64_t set_id(Object& self) { return self.cell_by_id(c::Id.id).number; }

bool set_stored(store::Connection& connection, int64_t id) {
  store::StatementLease exists = connection.prepare("SELECT 1 FROM zv_pred_set WHERE id = ?");
  exists->bind_int(1, id);
  return exists->step();
}

int16_t no_set(Object& self, int64_t id) {
  self.close_result();
  return self.fail(status::kNoRow, "no predefined set with ID " + std::to_string(id));
}

void add_values(store::Connection& connection, int64_t set, const std::vector<PredValue>& values) {
  for (const PredValue& v : values) {
    store::StatementLease add =
        connection.prepare("INSERT INTO zv_pred_value (id, set_id, value) VALUES (?, ?, ?)");
    add->bind_int(1, connection.next_sequence_value("zv_pred_value_id"));
    add->bind_int(2, set);
    add->bind_text(3, v.text);
    step_on(*add, "zv_pred_value");
  }
}

void drop_values(store::Connection& connection, int64_t set) {
  store::StatementLease drop = connection.prepare("DELETE FROM zv_pred_value WHERE set_id = ?");
  drop->bind_int(1, set);
  step_on(*drop, "zv_pred_value");
}

int16_t insert_set(Object& self, store::Connection& connection, const std::vector<PredValue>& values) {
  const int64_t id = set_id(self);
  int16_t s = status::kOk;
  store::atomically(connection, [&] {
    if (self.cell_by_id(c::Id.id).put && id != 0) {
      if (!set_stored(connection, id)) {
        s = no_set(self, id);
        return;
      }
      add_values(connection, id, values);
      return;
    }
    if ((s = run_generic_action(self, connection, 1)) != status::kOk) return;
    add_values(connection, set_id(self), values);
  });
  return s;
}

int16_t update_set(Object& self, store::Connection& connection, const std::vector<PredValue>* values) {
  int16_t s = status::kOk;
  store::atomically(connection, [&] {
    if ((s = update_put_columns(self, connection)) != status::kOk || values == nullptr) return;
    drop_values(connection, set_id(self));
    add_values(connection, set_id(self), *values);
  });
  return s;
}

int16_t delete_set(Object& self, store::Connection& connection, const std::vector<PredValue>* values) {
  const int64_t id = set_id(self);
  int16_t s = status::kOk;
  store::atomically(connection, [&] {
    if (!set_stored(connection, id)) {
      s = no_set(self, id);
      return;
    }
    if (values != nullptr) {
      for (const PredValue& v : *values) {
        store::StatementLease drop =
            connection.prepare("DELETE FROM zv_pred_value WHERE set_id = ? AND id = ?");
        drop->bind_int(1, id);
        drop->bind_int(2, v.id);
        drop->step();
      }
      return;
    }
    drop_values(connection, id);
    s = run_generic_action(self, connection, 3);
  });
  self.close_result();
  return s;
}

int16_t set_actions(Object& self, store::Connection& connection, int16_t action) {
  const std::vector<PredValue>* put = kept_values(self);
  if (action >= 1 && action <= 3 && put != nullptr) {
    if (int16_t s = check_values(self, *put)) return s;
  }
  static const std::vector<PredValue> kNone;
  switch (action) {
    case 1: return insert_set(self, connection, put != nullptr ? *put : kNone);
    case 2: return update_set(self, connection, put);
    case 3: return delete_set(self, connection, put);
    default: return -1;
  }
}

}  // namespace

const ClassDef& pred_user_fields_class() {
  static const ClassOutline outline{&c::kClass,    "predefined set", Shape::Entity,
                                    "zv_pred_set", "zv_pred_set_id", &set_actions};
  static const ClassDef def(outline, {
                                         key(c::Id, Key::FromSequence),
                                         custom(c::Values, &set_values),
                                     });
  return def;
}

const ClassDef& pred_user_field_value_class() {
  namespace v = contract::pred_user_field_value;
  static const ClassOutline outline{&v::kClass, "predefined value", Shape::Entity, nullptr,
                                    nullptr, nullptr};
  static const ClassDef def(outline, {
                                     });
  return def;
}

}  // namespace zurav::control
