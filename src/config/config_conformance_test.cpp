// Servers, resources, counters and autonumber rules in the entity
// conformance suite.
#include <cstring>
#include <string>
#include <vector>

#include "config/config_test_util.h"
#include "config/fields.h"
#include "frame/entity_conformance.h"

namespace zurav::config::test {
namespace {

using frame::test::EntityUnderTest;

using frame::test::as;
using frame::test::list_into;
using frame::test::release_all;

// A resource of its own for the records that refer to one.
int32_t new_resource(int n) {
  // The folder needs the id the store gave the server, so the server goes in first. The number n
  // keeps the names and paths of different calls apart.
  const ServerDBEnt s = add_server("Host " + std::to_string(n), "/srv/host" + std::to_string(n));
  return add_resource("Folder " + std::to_string(n), "folder" + std::to_string(n), s.id).id;
}

// The suite handles records as untyped pointers, so each entry casts back to the real type before
// calling the operation. The empty slots and the null names mark operations this entity does not
// offer; the resource table fills the first of them with its dependants check.
const EntityUnderTest kServerCase = {
    "Server",
    &kServer,
    sizeof(ServerDBEnt),
    [](void* rec, int n) {
      ServerDBEnt* s = as<ServerDBEnt>(rec);
      // Initialised before the texts are set, so the fields not named here have defined values.
      DB_InitServerEnt(s);
      CT_SET(s->name, "Server " + std::to_string(n));
      CT_SET(s->path, "/srv/files" + std::to_string(n));
    },
    [](void* rec) { return DB_GetServer(as<ServerDBEnt>(rec)) == 1; },
    [](void* rec) { DB_AddNewServer(as<ServerDBEnt>(rec)); },
    [](void* rec) { DB_SetServer(as<ServerDBEnt>(rec)); },
    [](void* rec) { DB_DeleteServer(as<ServerDBEnt>(rec)); },
    {},
    {},
    [](std::vector<void*>& list) {
      // Adapts the typed listing to the suite's untyped vector; the release entry below must use
      // the matching free function.
      list_into<ServerDBEnt>(list,
                             [](std::vector<ServerDBEnt*>& typed) { DB_GetAllServers(typed); });
    },
    [](std::vector<void*>& list) { release_all<ServerDBEnt>(list, &DB_FreeServerEntList); },
    {"DB_GetServer", "DB_SetServer", "DB_DeleteServer", "DB_AddNewServer", nullptr, nullptr},
    "the server record is null",
};

const EntityUnderTest kResourceCase = {
    "Resource",
    &kResource,
    sizeof(ResourceDBEnt),
    [](void* rec, int n) {
      ResourceDBEnt* r = as<ResourceDBEnt>(rec);
      // A resource refers to a server by id, so every fill stores a new server first. Filling a
      // record therefore changes the store.
      const ServerDBEnt s = add_server("Host " + std::to_string(n), "/srv/host");
      *r = make_resource("Resource " + std::to_string(n), "designs/" + std::to_string(n), s.id,
                         n % 2);
      // The flags vary with n, so that mixed-up fields show: n = 2 gives active 0, master 1 and
      // inheritAutonum 0, while n = 3 gives 1, 0 and 1.
      r->master = n % 3 == 0 ? 0 : 1;
      r->inheritAutonum = n % 2;
    },
    [](void* rec) { return DB_GetResource(nullptr, as<ResourceDBEnt>(rec)) == 1; },
    [](void* rec) { DB_AddNewResource(as<ResourceDBEnt>(rec)); },
    [](void* rec) { DB_SetResource(as<ResourceDBEnt>(rec)); },
    [](void* rec) { DB_DeleteResource(as<ResourceDBEnt>(rec)); },
    [](void* rec) { return DB_ResourceHasDependents(as<ResourceDBEnt>(rec)) != 0; },
    {},
    [](std::vector<void*>& list) {
      list_into<ResourceDBEnt>(
          list, [](std::vector<ResourceDBEnt*>& typed) { DB_GetAllResources(typed, false); });
    },
    [](std::vector<void*>& list) { release_all<ResourceDBEnt>(list, &DB_FreeResourceEntList); },
    {"DB_GetResource", "DB_SetResource", "DB_DeleteResource", "DB_AddNewResource",
     "DB_ResourceHasDependents", nullptr},
    "the resource record is null",
};

const EntityUnderTest kCounterCase = {
    "Counter",
    &kCounter,
    sizeof(CounterDBEnt),
    [](void* rec, int n) {
      CounterDBEnt* c = as<CounterDBEnt>(rec);
      DB_InitCounterEnt(c);
      CT_SET(c->name, "Counter " + std::to_string(n));
      // Distinct for each n, for example 200 for n = 2. A counter refers to no other record, so
      // this fill stores nothing.
      c->value = 100 * n;
    },
    [](void* rec) { return DB_GetCounter(as<CounterDBEnt>(rec)) == 1; },
    [](void* rec) { DB_AddNewCounter(as<CounterDBEnt>(rec)); },
    [](void* rec) { DB_SetCounter(as<CounterDBEnt>(rec)); },
    [](void* rec) { DB_DeleteCounter(as<CounterDBEnt>(rec)); },
    {},
    {},
    [](std::vector<void*>& list) {
      list_into<CounterDBEnt>(list,
                              [](std::vector<CounterDBEnt*>& typed) { DB_GetAllCounters(typed); });
    },
    [](std::vector<void*>& list) { release_all<CounterDBEnt>(list, &DB_FreeCounterEntList); },
    {"DB_GetCounter", "DB_SetCounter", "DB_DeleteCounter", "DB_AddNewCounter", nullptr, nullptr},
    "the counter record is null",
};

const EntityUnderTest kAutonumCase = {
    "AutoNumber",
    &kAutonum,
    sizeof(AutonumDBEnt),
    [](void* rec, int n) {
      AutonumDBEnt* a = as<AutonumDBEnt>(rec);
      DB_InitAutonumEnt(a);
      // A rule holds the ids of a resource and a counter, so both are stored before the rule is
      // complete; the resource brings its own server.
      a->resourceId = new_resource(n);
      // Runs from 1 to 3 and repeats, as n = 1 and n = 4 both give 2. The pairs still differ,
      // because each fill has a new resource and a rule is found by resource and file type
      // together.
      a->fileType = 1 + n % 3;
      CounterDBEnt c;
      DB_InitCounterEnt(&c);
      CT_SET(c.name, "Numbers " + std::to_string(n));
      DB_AddNewCounter(&c);
      // The id is known only after the insert above has written it into the local record.
      a->counterId = c.id;
      CT_SET(a->prefix, "P" + std::to_string(n) + "-");
      CT_SET(a->suffix, "-S" + std::to_string(n));
      // Lies between 4 and 6: n = 3 gives 4 and n = 5 gives 6.
      a->counterLength = 4 + n % 3;
    },
    [](void* rec) { return DB_GetAutonum(as<AutonumDBEnt>(rec)) == 1; },
    [](void* rec) { DB_AddNewAutonum(as<AutonumDBEnt>(rec)); },
    [](void* rec) { DB_SetAutonum(as<AutonumDBEnt>(rec)); },
    [](void* rec) { DB_DeleteAutonum(as<AutonumDBEnt>(rec)); },
    {},
    {},
    [](std::vector<void*>& list) {
      list_into<AutonumDBEnt>(list,
                              [](std::vector<AutonumDBEnt*>& typed) { DB_GetAllAutonums(typed); });
    },
    [](std::vector<void*>& list) { release_all<AutonumDBEnt>(list, &DB_FreeAutonumEntList); },
    {"DB_GetAutonum", "DB_SetAutonum", "DB_DeleteAutonum", "DB_AddNewAutonum", nullptr, nullptr},
    "the autonumber record is null",
};

// The suite receives the addresses of the four tables, which are constants at namespace scope and
// so outlive every test.
ZURAV_ENTITY_CONFORMANCE(Config, &kServerCase, &kResourceCase, &kCounterCase, &kAutonumCase);

}  // namespace
}  // namespace zurav::config::test
