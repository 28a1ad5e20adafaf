// The counter and autonumber-rule operations: read, update, delete, insert
// and list, over the common entity operations.
#include "config/arguments.h"
#include "config/sequences.h"
#include "zurav/config.h"

namespace {

namespace frame = zurav::frame;
namespace config = zurav::config;
using config::kAutonum;
using config::kCounter;

// Passes the counter and autonumber-rule calls to the common entity operations, which are steered
// by the sequence tables kCounter and kAutonum. Each call on a single record first checks its
// pointer, naming itself for the error, and only then hands the record on. The listings take no
// record and supply the matching functions to make and free one.
const char* const kCounterEntity = "Counter";
const char* const kAutonumEntity = "AutoNumber";

}  // namespace

unsigned char DB_GetCounter(CounterDBEnt* counter) {
  config::require(counter, kCounterEntity, "DB_GetCounter", "the counter record");
  return frame::get_by_key(kCounter, counter) ? 1 : 0;
}

// A counter that no longer exists is an error here, thrown with status 11, whereas DB_GetCounter
// answers 0 for it.
void DB_SetCounter(CounterDBEnt* counter) {
  config::require(counter, kCounterEntity, "DB_SetCounter", "the counter record");
  frame::change(kCounter, counter, frame::ACTION_UPDATE);
}

void DB_DeleteCounter(CounterDBEnt* counter) {
  config::require(counter, kCounterEntity, "DB_DeleteCounter", "the counter record");
  frame::change(kCounter, counter, frame::ACTION_DELETE);
}

// The new id is in the caller's record afterwards, ready for a rule's counterId.
void DB_AddNewCounter(CounterDBEnt* counter) {
  config::require(counter, kCounterEntity, "DB_AddNewCounter", "the counter record");
  frame::add(kCounter, counter);
}

void DB_GetAllCounters(std::vector<CounterDBEnt*>& list) {
  frame::list_all(kCounter, list, &DB_FreeCounterEnt, nullptr,
                  [](CounterDBEnt*& slot) { DB_NewCounterEnt(slot); });
}

// Only resourceId and fileType select the rule; on a match the other fields are overwritten, so a
// counterId of 999 passed in is replaced.
unsigned char DB_GetAutonum(AutonumDBEnt* autonum) {
  config::require(autonum, kAutonumEntity, "DB_GetAutonum", "the autonumber record");
  return frame::get_by_key(kAutonum, autonum) ? 1 : 0;
}

void DB_SetAutonum(AutonumDBEnt* autonum) {
  config::require(autonum, kAutonumEntity, "DB_SetAutonum", "the autonumber record");
  frame::change(kAutonum, autonum, frame::ACTION_UPDATE);
}

void DB_DeleteAutonum(AutonumDBEnt* autonum) {
  config::require(autonum, kAutonumEntity, "DB_DeleteAutonum", "the autonumber record");
  frame::change(kAutonum, autonum, frame::ACTION_DELETE);
}

void DB_AddNewAutonum(AutonumDBEnt* autonum) {
  config::require(autonum, kAutonumEntity, "DB_AddNewAutonum", "the autonumber record");
  // The caller gives the key: the rule is read back whole after the insert.
  frame::add(kAutonum, autonum);
}

void DB_GetAllAutonums(std::vector<AutonumDBEnt*>& list) {
  frame::list_all(kAutonum, list, &DB_FreeAutonumEnt, nullptr,
                  [](AutonumDBEnt*& slot) { DB_NewAutonumEnt(slot); });
}
