// The predefined user-field value sets: read one or all, insert, update,
// delete, and add or delete the values of a set. A set's values travel to
// and from the control as a safe array of value objects.
#include <cstring>
#include <string>
#include <utility>

#include "config/arguments.h"
#include "config/fields.h"
#include "config/value_conversion.h"
#include "frame/object_elements.h"
#include "contract/classes/pred_user_fields.h"
#include "zurav/config.h"
#include "zurav/transaction.h"

namespace {

namespace frame = zurav::frame;
namespace config = zurav::config;
namespace automation = zurav::automation;
namespace ps = zurav::contract::pred_user_fields;
using config::kPredSet;

const char* const kEntity = "PreUserFields";

// Releases the value records of a set and empties its vector.
void drop_values(PredUserfieldSetDBEnt* set) {
  for (PredUserfieldSetValueDBEnt* v : set->values) delete v;
  set->values.clear();
}

// Refuses a set whose values hold a null record, before anything is made.
void require_values(const PredUserfieldSetDBEnt* set, const char* function) {
  for (std::size_t i = 0; i < set->values.size(); ++i) {
    if (set->values[i] == nullptr) {
      const std::string message = "value " + std::to_string(i) + " of the set is null";
      frame::throw_error(kEntity, frame::CODE_BAD_ARGUMENT, function, message.c_str());
    }
  }
}

// A safe array that destroys itself unless handed on.
struct ArrayGuard {
  SAFEARRAY* array = nullptr;
  ~ArrayGuard() {
    if (array != nullptr) SafeArrayDestroy(array);
  }
};

// The value array of a set: one value object per value, in order, with its
// Value and, `with_ids`, its ID. Every text is checked before the first
// object is made.
void put_values(frame::Operation& op, const PredUserfieldSetDBEnt* set, bool with_ids) {
  const frame::Sequence& seq = with_ids ? config::kPredValue : config::kPredValueText;
  for (const PredUserfieldSetValueDBEnt* v : set->values) {
    frame::check_record_texts(kEntity, v, seq);
  }
  ArrayGuard guard;
  guard.array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<uint32_t>(set->values.size()));
  if (guard.array == nullptr) {
    frame::throw_error(kEntity, frame::CODE_AUX_FAILED, "SafeArrayCreate", "");
  }
  for (std::size_t i = 0; i < set->values.size(); ++i) {
    IDispatch* made = nullptr;
    if (FAILED(automation::create_object(config::kPredValueClass.clsid(), &made)) ||
        made == nullptr) {
      frame::throw_error(kEntity, frame::CODE_AUX_FAILED, config::kPredValueClass.create_context,
                         "");
    }
    automation::Ref value = automation::Ref::adopt(made);
    automation::Driver driver(made, config::kPredValueClass.clsid());
    frame::write_record(driver, kEntity, set->values[i], seq);
    const int32_t index = static_cast<int32_t>(i);
    if (FAILED(SafeArrayPutElement(guard.array, &index, made))) {
      frame::throw_error(kEntity, frame::CODE_AUX_FAILED, "SafeArrayPutElement", "");
    }
  }
  VARIANT values;
  VariantInit(&values);
  values.vt = VT_ARRAY | VT_DISPATCH;
  values.parray = guard.array;
  op.object().put_value(ps::Values.id, values);
}

// The value objects of the Values array the object answers, in order; a
// null element is skipped.
template <class Visit>
void for_each_value(frame::Operation& op, Visit&& visit) {
  automation::Value answer = op.object().get_value(ps::Values.id);
  frame::for_each_object(answer.get(), config::kPredValueClass.clsid(), visit);
}

// Reads the set the object holds into `into` (a set of its own, with no
// values yet): ID, Name, UnitTypeID, then the values; a value of a set with
// a unit type gets its number by ConvertValueFromDatabase with `factor`.
template <class Factor>
void read_set(frame::Operation& op, PredUserfieldSetDBEnt* into, Factor&& factor) {
  frame::read_properties(op.object(), into, kPredSet.full);
  const double f = factor(*into);
  for_each_value(op, [&](automation::Driver& value) {
    PredUserfieldSetValueDBEnt* rec = nullptr;
    DB_NewPredUserfieldSetValueEnt(&rec);
    into->values.push_back(rec);
    frame::read_properties(value, rec, config::kPredValue);
    if (into->unitTypeId > 0) rec->numericValue = config::ConvertValueFromDatabase(rec->value, f);
  });
}

// A set being read: released with its values unless handed on.
struct SetGuard {
  PredUserfieldSetDBEnt* set = nullptr;
  ~SetGuard() {
    if (set != nullptr) {
      set->next = nullptr;
      DB_FreePredUserfieldSetEntList(set);
    }
  }
  PredUserfieldSetDBEnt* release() { return std::exchange(set, nullptr); }
};

// Reset, Login, and the transaction handle into Connection when one is given.
void begin_in(frame::Operation& op, IDispatch* transaction) {
  frame::begin(op);
  if (transaction != nullptr) op.object().put_object(ps::Connection.id, transaction);
}

// The select of one set by id through `login` (null: a login of its own);
// the set is read into `set` (its values replaced) only when found.
bool select_set(IDispatch* login, IDispatch* transaction, PredUserfieldSetDBEnt* set) {
  frame::Operation op(kPredSet.cls, login);
  begin_in(op, transaction);
  frame::write_record(op, set, kPredSet.key);
  if (op.execute_checked(frame::ACTION_SELECT, kPredSet.context.select) == frame::STATUS_NO_ROW) {
    op.reset();
    return false;
  }
  SetGuard read;
  DB_NewPredUserfieldSetEnt(&read.set);
  read_set(op, read.set, [](const PredUserfieldSetDBEnt&) { return 1.0; });
  op.reset();
  drop_values(set);
  set->id = read.set->id;
  std::memcpy(set->name, read.set->name, sizeof set->name);
  set->unitTypeId = read.set->unitTypeId;
  set->values.swap(read.set->values);
  return true;
}

// Puts the set's id and its value array, then runs `action`.
void values_action(IDispatch* login, IDispatch* transaction, PredUserfieldSetDBEnt* set,
                   bool with_ids, int16_t action, const char* context, bool no_row_fails) {
  frame::Operation op(kPredSet.cls, login);
  begin_in(op, transaction);
  frame::write_record(op, set, kPredSet.key);
  put_values(op, set, with_ids);
  op.execute_checked(action, context, no_row_fails);
  op.reset();
}

}  // namespace

unsigned char DB_GetPredUserfieldSet(PredUserfieldSetDBEnt* set) {
  config::require(set, kEntity, "DB_GetPredUserfieldSet", "the predefined set record");
  return select_set(nullptr, nullptr, set) ? 1 : 0;
}

void DB_GetAllPredUserfieldSets(unsigned char metric, UserFieldDBEnt* fields,
                                PredUserfieldSetDBEnt** head) {
  config::require(head, kEntity, "DB_GetAllPredUserfieldSets", "the list head");
  const auto factor = [metric, fields](const PredUserfieldSetDBEnt& set) {
    if (metric != 0 || set.unitTypeId == 0 || fields == nullptr) return 1.0;
    for (const UserFieldDBEnt* f = fields; f != nullptr; f = f->next) {
      if (f->unitTypeId == set.unitTypeId) return static_cast<double>(f->factor);
    }
    return 1.0;
  };
  // All or nothing: the list is handed over once every row is read.
  SetGuard list;
  PredUserfieldSetDBEnt* tail = nullptr;
  frame::Operation op(kPredSet.cls);
  if (frame::open_list(kPredSet, op)) {
    do {
      PredUserfieldSetDBEnt* set = nullptr;
      DB_NewPredUserfieldSetEnt(&set);
      if (tail == nullptr)
        list.set = set;
      else
        tail->next = set;
      tail = set;
      read_set(op, set, factor);
    } while (op.next_checked(kPredSet.context.list_next));
  }
  op.reset();
  op.release();
  if (list.set != nullptr) *head = list.release();
}

void DB_AddNewPredUserfieldSet(PredUserfieldSetDBEnt* set) {
  config::require(set, kEntity, "DB_AddNewPredUserfieldSet", "the predefined set record");
  require_values(set, "DB_AddNewPredUserfieldSet");
  frame::Operation op(kPredSet.cls);
  frame::begin(op);
  frame::write_record(op, set, config::kPredSetInsert);
  put_values(op, set, false);
  op.execute_checked(frame::ACTION_INSERT, kPredSet.context.insert);
  const int32_t id = op.object().get_i4(ps::Id.id);
  op.reset();
  set->id = id;
}

void DB_AddNewPredUserfieldSetValues(IDispatch* login, PredUserfieldSetDBEnt* set) {
  config::require(set, kEntity, "DB_AddNewPredUserfieldSetValues", "the predefined set record");
  require_values(set, "DB_AddNewPredUserfieldSetValues");
  values_action(login, nullptr, set, false, frame::ACTION_INSERT, kPredSet.context.insert, false);
}

void DB_DeletePredUserfieldSetValues(IDispatch* login, PredUserfieldSetDBEnt* set) {
  config::require(set, kEntity, "DB_DeletePredUserfieldSetValues", "the predefined set record");
  require_values(set, "DB_DeletePredUserfieldSetValues");
  values_action(login, nullptr, set, true, frame::ACTION_DELETE, kPredSet.context.remove, true);
}

void DB_DeletePredUserfieldSet(PredUserfieldSetDBEnt* set) {
  config::require(set, kEntity, "DB_DeletePredUserfieldSet", "the predefined set record");
  frame::Operation op(kPredSet.cls);
  frame::begin(op);
  frame::write_record(op, set, kPredSet.key);
  op.execute_checked(frame::ACTION_DELETE, kPredSet.context.remove, true);
  op.reset();
}

void DB_SetPredUserfieldSet(PredUserfieldSetDBEnt* set) {
  config::require(set, kEntity, "DB_SetPredUserfieldSet", "the predefined set record");
  require_values(set, "DB_SetPredUserfieldSet");
  automation::Ref login = frame::make_login();
  // The stored values make way for the caller's, then the name changes, in
  // one transaction: a failing step leaves the set with its old values.
  IDispatch* transaction = DBC_StartTransaction();
  try {
    {
      PredUserfieldSetDBEnt stored{};
      DB_InitPredUserfieldSetEnt(&stored);
      stored.id = set->id;
      struct Drop {
        PredUserfieldSetDBEnt* s;
        ~Drop() { drop_values(s); }
      } drop{&stored};
      if (select_set(login.get(), transaction, &stored) && !stored.values.empty()) {
        values_action(login.get(), transaction, &stored, true, frame::ACTION_DELETE,
                      kPredSet.context.remove, true);
      }
    }
    values_action(login.get(), transaction, set, false, frame::ACTION_INSERT,
                  kPredSet.context.insert, false);
    frame::Operation op(kPredSet.cls, login.get());
    begin_in(op, transaction);
    frame::write_record(op, set, kPredSet.key);
    frame::write_record(op, set, config::kPredSetName);
    op.execute_checked(frame::ACTION_UPDATE, kPredSet.context.update, true);
    op.reset();
  } catch (const CDBCException& failed) {
    const CDBCException record = failed;
    DBC_RollbackTransaction(transaction);
    throw record;
  } catch (...) {
    DBC_RollbackTransaction(transaction);
    throw;
  }
  DBC_CommitTransaction(transaction);
}
