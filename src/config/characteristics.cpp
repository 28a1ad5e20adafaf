// The characteristic tree: look one up, change one, insert or delete one
// with its dependants, and read the whole tree, from the characteristic
// cache when it holds the whole tree.
#include "config/arguments.h"
#include "config/cache_switch.h"
#include "config/caches.h"
#include "config/fields.h"
#include "contract/classes/hier_style.h"
#include "frame/list_guard.h"
#include "zurav/config.h"

namespace {

namespace frame = zurav::frame;
namespace config = zurav::config;
namespace hs = zurav::contract::hier_style;
using config::kCharacteristic;

const char* const kEntity = "HierStyle";
const frame::EntityExports kExports{kCharacteristic, kEntity, "the characteristic record"};
constexpr int16_t kSingleLookup = 1;
constexpr int16_t kWholeTree = 4;

bool cache_on() { return config::characteristic_cache_on(); }

// A change of the tree outdates what the cache holds of it: keys, levels
// and dependants may all have moved.
void forget_cached_tree() { config::characteristic_cache::clear(); }

// The rows an insert or delete with dependants answered, appended to `rows`:
// read until Next answers 12 or 4.
void read_affected_rows(frame::Operation& op, std::vector<CharacteristicDBEnt*>& rows) {
  frame::ListGuard<CharacteristicDBEnt> guard(rows, &DB_FreeCharacteristicEnt);
  int16_t status = frame::STATUS_OK;
  do {
    CharacteristicDBEnt*& slot = guard.add_slot();
    DB_NewCharacteristicEnt(slot);
    frame::read_properties(op.object(), slot, config::kCharacteristicRead);
    status = op.next();
  } while (status != frame::STATUS_END_OF_LIST && status != frame::STATUS_FAILED);
  guard.commit();
}

// Insert (7) or delete (8) with dependants: any nonzero status fails.
void with_dependants(CharacteristicDBEnt* rec, std::vector<CharacteristicDBEnt*>& rows,
                     int16_t action, const char* context, bool new_key) {
  frame::Operation op(kCharacteristic.cls);
  frame::begin(op);
  frame::write_record(op, rec, kCharacteristic.full);
  if (new_key) op.object().put_text(hs::Key.id, "");
  op.check_result(op.execute(action), context);
  read_affected_rows(op, rows);
  op.reset();
  op.release();
  forget_cached_tree();
}

}  // namespace

unsigned char DB_GetCharacteristic(CharacteristicDBEnt* characteristic) {
  config::require(characteristic, kEntity, "DB_GetCharacteristic", "the characteristic record");
  frame::Operation op(kCharacteristic.cls);
  frame::begin(op);
  op.object().put_i2(hs::SelectMode.id, kSingleLookup);
  frame::write_record(op, characteristic, kCharacteristic.full);
  if (op.execute_checked(frame::ACTION_SELECT, kCharacteristic.context.select) ==
      frame::STATUS_NO_ROW) {
    op.reset();
    return 0;
  }
  CharacteristicDBEnt read = *characteristic;
  frame::read_properties(op.object(), &read, config::kCharacteristicDescription);
  op.reset();
  *characteristic = read;
  return 1;
}

void DB_SetCharacteristic(CharacteristicDBEnt* characteristic) {
  kExports.set("DB_SetCharacteristic", characteristic);
  forget_cached_tree();
}

void DB_AddNewCharacteristicWithDep(CharacteristicDBEnt* characteristic,
                                    std::vector<CharacteristicDBEnt*>& rows) {
  config::require(characteristic, kEntity, "DB_AddNewCharacteristicWithDep",
                  "the characteristic record");
  rows.clear();
  with_dependants(characteristic, rows, hs::kInsertWithDependants, kCharacteristic.context.insert,
                  true);
}

void DB_DeleteCharacteristicWithDep(CharacteristicDBEnt* characteristic,
                                    std::vector<CharacteristicDBEnt*>& rows) {
  config::require(characteristic, kEntity, "DB_DeleteCharacteristicWithDep",
                  "the characteristic record");
  with_dependants(characteristic, rows, hs::kDeleteWithDependants, kCharacteristic.context.remove,
                  false);
}

void DB_GetAllCharacteristics(std::vector<CharacteristicDBEnt*>& list) {
  const bool cached = cache_on();
  if (cached && config::characteristic_cache::take(list)) return;
  const std::size_t start = list.size();
  {
    frame::ListGuard<CharacteristicDBEnt> guard(list, &DB_FreeCharacteristicEnt);
    frame::Operation op(kCharacteristic.cls);
    frame::begin(op);
    op.object().put_i2(hs::SelectMode.id, kWholeTree);
    if (op.execute_checked(frame::ACTION_SELECT, kCharacteristic.context.list_select) !=
        frame::STATUS_NO_ROW) {
      do {
        CharacteristicDBEnt*& slot = guard.add_slot();
        DB_NewCharacteristicEnt(slot);
        frame::read_record(op.object(), slot, config::kCharacteristicRead);
      } while (op.next_checked(kCharacteristic.context.list_next));
    }
    op.reset();
    op.release();
    guard.commit();
  }
  // The cache takes the tree just read, not what the caller's list held.
  if (cached) {
    config::characteristic_cache::store(
        std::vector<CharacteristicDBEnt*>(list.begin() + start, list.end()));
  }
}
