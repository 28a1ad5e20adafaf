// The counter and autonumber-rule operations: read, update, delete, insert
// and list, over the common entity operations.
#include "config/arguments.h"
#include "config/fields.h"
#include "zurav/config.h"

namespace {

namespace frame = zurav::frame;
namespace config = zurav::config;
using config::kAutonum;
using config::kCounter;

const char* const kCounterEntity = "Counter";
const char* const kAutonumEntity = "AutoNumber";
const frame::EntityExports kCounterExports{kCounter, kCounterEntity, "the counter record"};
const frame::EntityExports kAutonumExports{kAutonum, kAutonumEntity, "the autonumber record"};

}  // namespace

unsigned char DB_GetCounter(CounterDBEnt* counter) {
  return kCounterExports.get("DB_GetCounter", counter);
}

void DB_SetCounter(CounterDBEnt* counter) { kCounterExports.set("DB_SetCounter", counter); }

void DB_DeleteCounter(CounterDBEnt* counter) {
  kCounterExports.remove("DB_DeleteCounter", counter);
}

void DB_AddNewCounter(CounterDBEnt* counter) { kCounterExports.add("DB_AddNewCounter", counter); }

void DB_GetAllCounters(std::vector<CounterDBEnt*>& list) {
  frame::list_all(kCounter, list, &DB_FreeCounterEnt, nullptr, &DB_NewCounterEnt);
}

unsigned char DB_GetAutonum(AutonumDBEnt* autonum) {
  return kAutonumExports.get("DB_GetAutonum", autonum);
}

void DB_SetAutonum(AutonumDBEnt* autonum) { kAutonumExports.set("DB_SetAutonum", autonum); }

void DB_DeleteAutonum(AutonumDBEnt* autonum) {
  kAutonumExports.remove("DB_DeleteAutonum", autonum);
}

void DB_AddNewAutonum(AutonumDBEnt* autonum) {
  // The caller gives the key: the rule is read back whole after the insert.
  kAutonumExports.add("DB_AddNewAutonum", autonum);
}

void DB_GetAllAutonums(std::vector<AutonumDBEnt*>& list) {
  frame::list_all(kAutonum, list, &DB_FreeAutonumEnt, nullptr, &DB_NewAutonumEnt);
}
