// The user-field definitions: find in a list, read all of a type, read one,
// insert, update, delete and the update of default expressions, with the
// user-field cache (one map per field type) kept in step; and the unit types.
#include "contract/classes/user_fields.h"

#include <cstring>
#include <string>

#include "config/arguments.h"
#include "config/cache_switch.h"
#include "config/caches.h"
#include "config/fields.h"
#include "contract/classes/unit_type.h"
#include "zurav/config.h"

namespace {

namespace frame = zurav::frame;
namespace config = zurav::config;
namespace automation = zurav::automation;
namespace uf = zurav::contract::user_fields;
namespace ut = zurav::contract::unit_type;
using config::kUserField;

const char* const kEntity = "UserFields";
const char* const kSelectContext = "userFieldCtrl->Execute()";

bool cache_on() { return config::user_field_cache_on(); }

// Reads the field the object holds: ID, Description, DefaultExpression,
// Type, Standard, UnitTypeID; with a unit type, Factor, MetricCode and
// ImperialCode of the object UnitType answers (else those keep their
// values); PredefinedSetID last.
void read_user_field(automation::Driver& object, UserFieldDBEnt* into) {
  frame::read_record(object, into, config::kUserFieldRead);
  if (into->unitTypeId != 0) {
    automation::Ref unit = object.get_object(uf::UnitType.id);
    if (unit) {
      automation::Driver driver(unit.get(), ut::kClass.clsid);
      frame::read_properties(driver, into, config::kUserFieldUnit);
    }
  }
  frame::read_properties(object, into, config::kUserFieldSet);
}

// The select of one field: 11 is not found, 0 and 12 are found, any other
// status throws with the select's context.
bool select_found(frame::Operation& op) {
  const int16_t status = op.execute(frame::ACTION_SELECT);
  if (status == frame::STATUS_NO_ROW) return false;
  if (status == frame::STATUS_OK || status == frame::STATUS_END_OF_LIST) return true;
  op.fail(status, kSelectContext);
}

// A list of raw-memory records, released unless handed on.
struct ListGuard {
  UserFieldDBEnt* head = nullptr;
  UserFieldDBEnt* tail = nullptr;
  ~ListGuard() { DB_FreeUserFieldEntList(head); }
  void append(UserFieldDBEnt* rec) {
    if (tail == nullptr)
      head = rec;
    else
      tail->next = rec;
    tail = rec;
  }
  UserFieldDBEnt* release() {
    tail = nullptr;
    return std::exchange(head, nullptr);
  }
};

// The fields of `type` from the database, in the order read.
UserFieldDBEnt* read_all(IDispatch* login, int32_t type) {
  ListGuard list;
  frame::Operation op(kUserField.cls, login);
  if (frame::open_list(kUserField, op)) {
    do {
      if (op.object().get_i2(uf::FieldType.id) != type) continue;
      UserFieldDBEnt* rec = nullptr;
      DB_NewUserFieldEnt(&rec);
      list.append(rec);
      read_user_field(op.object(), rec);
    } while (op.next_checked(kUserField.context.list_next));
  }
  op.reset();
  op.release();
  return list.release();
}

// The field (type, id) from the database into `rec`; false, and `rec` as it
// was, when it does not exist.
bool select_field(IDispatch* login, int32_t type, int32_t id, UserFieldDBEnt* rec) {
  UserFieldDBEnt key = *rec;
  key.type = type;
  key.id = id;
  frame::Operation op(kUserField.cls, login);
  frame::begin(op);
  frame::write_record(op, &key, config::kUserFieldKey);
  if (!select_found(op)) {
    op.reset();
    return false;
  }
  read_user_field(op.object(), &key);
  op.reset();
  key.next = rec->next;
  *rec = key;
  return true;
}

// The cached lookup: a type whose map is not whole is filled first, from
// the whole list of the type.
bool cached_lookup(IDispatch* login, int32_t type, UserFieldDBEnt* rec) {
  if (!config::user_field_cache::complete(type)) {
    UserFieldDBEnt* all = nullptr;
    DB_GetAllUserFields(login, type, &all);
    DB_FreeUserFieldEntList(all);
  }
  return config::user_field_cache::find(type, rec->id, rec);
}

bool get_user_field(IDispatch* login, int32_t type, int32_t id, UserFieldDBEnt* rec,
                    bool init_cached) {
  if (cache_on()) {
    if (init_cached) DB_InitUserFieldEnt(rec);
    rec->id = id;
    rec->type = type;
    return cached_lookup(login, type, rec);
  }
  rec->id = id;
  return select_field(login, type, id, rec);
}

// An insert, update or delete of the record's row: the object is reset and
// released before the status is examined, so a throw leaves nothing held.
void change(UserFieldDBEnt* rec, const frame::Sequence& seq, int16_t action, const char* context,
            bool no_row_fails) {
  frame::Operation op(kUserField.cls);
  frame::begin(op);
  frame::write_record(op, rec, seq);
  const int16_t status = op.execute(action);
  const bool failed = status == frame::STATUS_FAILED || status == frame::STATUS_STORE_FAILED ||
                      (no_row_fails && status == frame::STATUS_NO_ROW);
  std::string text;
  if (failed) text = op.error_text();
  op.reset();
  op.release();
  if (failed) frame::throw_error(kEntity, status, context, text.c_str());
}

}  // namespace

unsigned char DB_FindUserField(UserFieldDBEnt* list, int32_t id, UserFieldDBEnt** found) {
  if (found == nullptr) return 0;
  for (UserFieldDBEnt* f = list; f != nullptr; f = f->next) {
    if (f->id == id) {
      *found = f;
      return 1;
    }
  }
  return 0;
}

void DB_GetAllUserFields(IDispatch* login, int32_t type, UserFieldDBEnt** head) {
  config::require(head, kEntity, "DB_GetAllUserFields", "the list head");
  config::require_user_field_type(type, "DB_GetAllUserFields");
  *head = nullptr;
  const bool cached = cache_on();
  if (cached && config::user_field_cache::take(type, head)) return;
  UserFieldDBEnt* list = read_all(login, type);
  if (cached && list != nullptr) config::user_field_cache::store(type, list);
  *head = list;
}

void DB_GetUserField(IDispatch* login, int32_t type, int32_t id, UserFieldDBEnt* field,
                     unsigned char* found) {
  config::require(field, kEntity, "DB_GetUserField", "the user field record");
  config::require(found, kEntity, "DB_GetUserField", "the found flag");
  config::require_user_field_type(type, "DB_GetUserField");
  *found = 0;
  *found = get_user_field(login, type, id, field, true) ? 1 : 0;
}

unsigned char DB_GetUserfield(UserFieldDBEnt* field) {
  config::require(field, kEntity, "DB_GetUserfield", "the user field record");
  config::require_user_field_type(field->type, "DB_GetUserfield");
  return get_user_field(nullptr, field->type, field->id, field, false) ? 1 : 0;
}

void DB_SetUserfield(UserFieldDBEnt* field) {
  config::require(field, kEntity, "DB_SetUserfield", "the user field record");
  config::require_user_field_type(field->type, "DB_SetUserfield");
  change(field, kUserField.full, frame::ACTION_UPDATE, kUserField.context.update, true);
  if (cache_on()) config::user_field_cache::update(field->type, *field);
}

void DB_AddNewUserfield(UserFieldDBEnt* field) {
  config::require(field, kEntity, "DB_AddNewUserfield", "the user field record");
  config::require_user_field_type(field->type, "DB_AddNewUserfield");
  change(field, kUserField.full, frame::ACTION_INSERT, kUserField.context.insert, false);
  // Only a whole map takes the new field: a map not loaded yet stays empty,
  // so that its first use reads every field of the type.
  if (cache_on() && config::user_field_cache::complete(field->type)) {
    config::user_field_cache::add(*field);
  }
}

void DB_DeleteUserfield(UserFieldDBEnt* field) {
  config::require(field, kEntity, "DB_DeleteUserfield", "the user field record");
  config::require_user_field_type(field->type, "DB_DeleteUserfield");
  change(field, config::kUserFieldKey, frame::ACTION_DELETE, kUserField.context.remove, true);
  if (cache_on()) config::user_field_cache::remove(field->type, field->id);
}

void DB_UpdateUserFieldsDefExp(int32_t type, UserFieldDBEnt* list) {
  config::require_user_field_type(type, "DB_UpdateUserFieldsDefExp");
  if (list == nullptr) return;
  frame::Operation op(kUserField.cls);
  op.put_login();
  for (UserFieldDBEnt* f = list; f != nullptr; f = f->next) {
    UserFieldDBEnt w = *f;
    w.type = type;
    op.reset();
    frame::write_record(op, &w, config::kUserFieldDefExp);
    const int16_t status = op.execute(frame::ACTION_UPDATE);
    if (status != frame::STATUS_OK) op.fail(status, kSelectContext);
    // What the database now holds of the field: its default expression.
    UserFieldDBEnt cached;
    if (cache_on() && config::user_field_cache::find(type, f->id, &cached)) {
      std::memcpy(cached.defaultExpression, f->defaultExpression, sizeof cached.defaultExpression);
      config::user_field_cache::update(type, cached);
    }
  }
  op.reset();
}

void DB_GetAllUnitTypes(std::vector<UnitTypeDBEnt*>& list) {
  frame::list_all(config::kUnitType, list, &DB_FreeUnitTypeEnt, nullptr, &DB_NewUnitTypeEnt);
}
