// The site configuration: servers, resources (document folders on a server),
// counters, autonumber rules, unit types, user-field definitions and values,
// predefined user-field value sets, and characteristics (the hierarchical
// style codes of designs and projects); their record functions and the
// operations that read and change them in the design database.
//
// Records hold text in the host's code page, NUL-terminated, in fixed-size
// fields whose capacity includes the terminator. Text read from the database
// is trimmed of surrounding white space and cut to the field's capacity less
// one byte, never inside a multibyte character.
//
// Two allocation families are in use; a record must be released by the
// family it came from:
//  - object allocation (`new`/`delete`): servers, resources made by
//    DB_NewResourceEnt(ResourceDBEnt*&), counters, autonumber rules, unit
//    types, characteristics, predefined sets and their values;
//  - raw memory (`malloc`/`free`): user-field definitions, user-field values,
//    and resources made by DB_NewResourceEnt(ResourceDBEnt**), which the host
//    releases with `free` (the library never releases such a record).
// A vector of record pointers filled by a list operation owns its records:
// release them with the matching DB_Free...EntList. A predefined set owns the
// value records in its `values`.
//
// The record functions never throw, except that those which allocate (the
// New functions, DB_CopyPredUserfieldSetEnt, DB_CopyUserFieldDataEntList,
// DB_CopyResourceEntList) throw std::bad_alloc when memory runs out; a copy
// then leaves its destination as it was (a value list copy: a null head),
// nothing half-made. Given a null record they do
// nothing (DB_ResourceInList and DB_FindUserField answer false / 0). Copy functions
// take the source first, except DB_CopyResourceEntList (destination first).
//
// The operations throw CDBCException: with the status of the database
// control, with 201 when an object of the control cannot be created, with 202
// when the login is refused, with 203 when a login, object or array an
// internal step needs is missing, and with 204 when an argument cannot be
// taken (a null record pointer).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "zurav/api.h"
#include "zurav/automation.h"
#include "zurav/catalogue.h"  // HierarchicalDBEnt
#include "zurav/error.h"

// Entity kind of a resource record; the same number names the resource cache
// in the cache switch (dbEntityCache).
constexpr int32_t CONFIG_ENTITY_RESOURCE = 10;

// What a user field belongs to (UserFieldDBEnt::type).
constexpr int32_t USER_FIELD_DESIGN = 1;   // designs and embedded designs
constexpr int32_t USER_FIELD_LAYOUT = 2;
constexpr int32_t USER_FIELD_PROJECT = 3;

// A file server known to the database.
struct ServerDBEnt {
  int32_t id;
  char name[21];
  char path[41];  // root path of the server, as stored
};

// A resource: a named document folder on a server.
struct ResourceDBEnt {
  int32_t entityKind;      // CONFIG_ENTITY_RESOURCE; set only by initialisation
  int32_t id;
  char name[41];
  char relPath[256];       // folder path relative to the server's root
  char path[297];          // server path, a separator when it ends in neither
                           // "\" nor "/" (the one it holds: "/" when it holds a
                           // "/", "\" when only backslashes, else "/"), then
                           // relPath; filled on every read
  int32_t serverId;
  int32_t master;          // 16-bit flag in the control
  int32_t active;          // 0 = inactive; 16-bit in the control
  int32_t inheritAutonum;  // 16-bit in the control
  ServerDBEnt server;      // the resource's server as read with it
};

// A named numbering counter.
struct CounterDBEnt {
  int32_t id;
  char name[21];
  int32_t value;  // current counter value
};

// How new document names are formed for one file type in one resource. The
// key is (resourceId, fileType).
struct AutonumDBEnt {
  int32_t resourceId;
  int32_t fileType;
  int32_t counterId;      // counter that supplies the running number
  char prefix[21];
  char suffix[21];
  int32_t counterLength;  // digits of the running number
};

// A unit of measure for numeric user fields.
struct UnitTypeDBEnt {
  int32_t id;
  char name[41];
  float factor;  // stored value / factor = value shown in imperial mode
  float fuzz;    // tolerance
  char metricCode[11];
  char imperialCode[11];
};

// The definition of one user field; definitions form a singly linked list.
struct UserFieldDBEnt {
  int32_t id;  // 16-bit in the control
  char description[41];
  int32_t unitTypeId;  // 0 = no unit
  char defaultExpression[256];
  int32_t type;        // USER_FIELD_DESIGN, _LAYOUT or _PROJECT (16-bit in the control)
  float factor;        // the unit type's factor; meaningful when unitTypeId != 0
  char metricCode[11];
  char imperialCode[11];
  int16_t standard;
  int32_t predefinedSetId;  // PredUserfieldSetDBEnt id; 0 = none
  UserFieldDBEnt* next;
};

// One user-field value of a document; values form a singly linked list.
struct UserFieldDataDBEnt {
  int32_t userFieldId;
  char value[256];
  float numericValue;
  int32_t spare;  // not used; zeroed by initialisation and not copied
  UserFieldDataDBEnt* next;
};

// One value of a predefined set.
struct PredUserfieldSetValueDBEnt {
  int32_t id;
  char value[256];
  float numericValue;  // for sets with a unit type
};

// A predefined set of values a user field can offer; sets form a singly
// linked list. The set owns the records in `values`.
struct PredUserfieldSetDBEnt {
  int32_t id;
  char name[41];
  int32_t unitTypeId;  // 0 = plain text values
  std::vector<PredUserfieldSetValueDBEnt*> values;
  PredUserfieldSetDBEnt* next;
};

// One node of the characteristic hierarchy (node.nodeKind 0).
struct CharacteristicDBEnt {
  HierarchicalDBEnt node;
  char description[41];
  char code[21];
};

static_assert(std::is_standard_layout<ServerDBEnt>::value &&
                  std::is_standard_layout<ResourceDBEnt>::value &&
                  std::is_standard_layout<CounterDBEnt>::value &&
                  std::is_standard_layout<AutonumDBEnt>::value &&
                  std::is_standard_layout<UnitTypeDBEnt>::value &&
                  std::is_standard_layout<UserFieldDBEnt>::value &&
                  std::is_standard_layout<UserFieldDataDBEnt>::value &&
                  std::is_standard_layout<PredUserfieldSetValueDBEnt>::value &&
                  std::is_standard_layout<CharacteristicDBEnt>::value,
              "configuration records are plain records");
static_assert(std::is_trivially_copyable<ResourceDBEnt>::value &&
                  std::is_trivially_copyable<UserFieldDBEnt>::value &&
                  std::is_trivially_copyable<UserFieldDataDBEnt>::value,
              "raw-memory records are plain bytes");
static_assert(sizeof(ServerDBEnt) == 68, "ServerDBEnt layout");
static_assert(offsetof(ResourceDBEnt, name) == 8, "ResourceDBEnt layout");
static_assert(offsetof(ResourceDBEnt, path) == 305, "ResourceDBEnt layout");
static_assert(offsetof(ResourceDBEnt, serverId) == 604, "ResourceDBEnt layout");
static_assert(offsetof(ResourceDBEnt, server) == 620, "ResourceDBEnt layout");
static_assert(sizeof(ResourceDBEnt) == 688, "ResourceDBEnt layout");
static_assert(sizeof(CounterDBEnt) == 32, "CounterDBEnt layout");
static_assert(offsetof(AutonumDBEnt, counterLength) == 56, "AutonumDBEnt layout");
static_assert(sizeof(AutonumDBEnt) == 60, "AutonumDBEnt layout");
static_assert(offsetof(UnitTypeDBEnt, metricCode) == 56, "UnitTypeDBEnt layout");
static_assert(sizeof(UnitTypeDBEnt) == 80, "UnitTypeDBEnt layout");
static_assert(offsetof(UserFieldDBEnt, standard) == 338, "UserFieldDBEnt layout");
static_assert(offsetof(UserFieldDBEnt, predefinedSetId) == 340, "UserFieldDBEnt layout");
static_assert(offsetof(UserFieldDBEnt, next) == 344, "UserFieldDBEnt layout");
static_assert(offsetof(UserFieldDataDBEnt, spare) == 264, "UserFieldDataDBEnt layout");
static_assert(offsetof(UserFieldDataDBEnt, next) == 272, "UserFieldDataDBEnt layout");
static_assert(sizeof(PredUserfieldSetValueDBEnt) == 264, "PredUserfieldSetValueDBEnt layout");
static_assert(offsetof(CharacteristicDBEnt, description) == 520, "CharacteristicDBEnt layout");
static_assert(sizeof(CharacteristicDBEnt) == 584, "CharacteristicDBEnt layout");

// ---------------------------------------------------------------------------
// Record functions.

// Init sets the defaults: numbers 0 and texts empty, except
// ResourceDBEnt: entityKind 10, master, active and inheritAutonum 1, the
//   embedded server initialised;
// AutonumDBEnt: fileType 1, counterLength 1;
// UnitTypeDBEnt: factor 1.0;
// UserFieldDBEnt: type 1, factor 1.0, next null;
// UserFieldDataDBEnt: next null;
// CharacteristicDBEnt: empty keys, level 0, nodeKind 0.
ZURAV_API void DB_InitServerEnt(ServerDBEnt* server);
ZURAV_API void DB_InitResourceEnt(ResourceDBEnt* resource);
ZURAV_API void DB_InitCounterEnt(CounterDBEnt* counter);
ZURAV_API void DB_InitAutonumEnt(AutonumDBEnt* autonum);
ZURAV_API void DB_InitUnitTypeEnt(UnitTypeDBEnt* unitType);
ZURAV_API void DB_InitUserFieldEnt(UserFieldDBEnt* field);
ZURAV_API void DB_InitUserFieldDataEnt(UserFieldDataDBEnt* data);
ZURAV_API void DB_InitPredUserfieldSetValueEnt(PredUserfieldSetValueDBEnt* value);
ZURAV_API void DB_InitCharacteristicEnt(CharacteristicDBEnt* characteristic);
// Sets id 0, name "", unitTypeId 0, next null and empties `values` without
// releasing the value records it held.
ZURAV_API void DB_InitPredUserfieldSetEnt(PredUserfieldSetDBEnt* set);

// Object allocation: allocate, initialise, store the pointer in the argument
// (a null pointer-to-pointer does nothing).
ZURAV_API void DB_NewServerEnt(ServerDBEnt*& server);
ZURAV_API void DB_NewResourceEnt(ResourceDBEnt*& resource);
ZURAV_API void DB_NewCounterEnt(CounterDBEnt*& counter);
ZURAV_API void DB_NewAutonumEnt(AutonumDBEnt*& autonum);
ZURAV_API void DB_NewUnitTypeEnt(UnitTypeDBEnt*& unitType);
ZURAV_API void DB_NewCharacteristicEnt(CharacteristicDBEnt*& characteristic);
ZURAV_API void DB_NewPredUserfieldSetValueEnt(PredUserfieldSetValueDBEnt** value);
// The set comes with an empty `values` vector.
ZURAV_API void DB_NewPredUserfieldSetEnt(PredUserfieldSetDBEnt** set);
// Raw memory: allocate with malloc, initialise, store the pointer in `*out`.
// A null `out` does nothing.
ZURAV_API void DB_NewResourceEnt(ResourceDBEnt** resource);
ZURAV_API void DB_NewUserFieldEnt(UserFieldDBEnt** field);
ZURAV_API void DB_NewUserFieldDataEnt(UserFieldDataDBEnt** data);

// Release one record (object allocation); null is accepted.
ZURAV_API void DB_FreeServerEnt(ServerDBEnt* server);
ZURAV_API void DB_FreeResourceEnt(ResourceDBEnt* resource);
ZURAV_API void DB_FreeCounterEnt(CounterDBEnt* counter);
ZURAV_API void DB_FreeAutonumEnt(AutonumDBEnt* autonum);
ZURAV_API void DB_FreeUnitTypeEnt(UnitTypeDBEnt* unitType);
ZURAV_API void DB_FreeCharacteristicEnt(CharacteristicDBEnt* characteristic);

// Release every record of the vector (object allocation), then empty it.
ZURAV_API void DB_FreeServerEntList(std::vector<ServerDBEnt*>& list);
ZURAV_API void DB_FreeResourceEntList(std::vector<ResourceDBEnt*>& list);
ZURAV_API void DB_FreeCounterEntList(std::vector<CounterDBEnt*>& list);
ZURAV_API void DB_FreeAutonumEntList(std::vector<AutonumDBEnt*>& list);
ZURAV_API void DB_FreeUnitTypeEntList(std::vector<UnitTypeDBEnt*>& list);
ZURAV_API void DB_FreeCharacteristicEntList(std::vector<CharacteristicDBEnt*>& list);
ZURAV_API void DB_FreePredUserfieldSetValuesEntList(std::vector<PredUserfieldSetValueDBEnt*>& list);

// Walk the list from `head` through `next` and release every node (raw
// memory); a null head does nothing.
ZURAV_API void DB_FreeUserFieldEntList(UserFieldDBEnt* head);
ZURAV_API void DB_FreeUserFieldDataEntList(UserFieldDataDBEnt* head);
// For every set of the list: release its value records and the set.
ZURAV_API void DB_FreePredUserfieldSetEntList(PredUserfieldSetDBEnt* head);

// Copy every field from src to dst.
ZURAV_API void DB_CopyServerEnt(ServerDBEnt* src, ServerDBEnt* dst);
ZURAV_API void DB_CopyCounterEnt(CounterDBEnt* src, CounterDBEnt* dst);
ZURAV_API void DB_CopyAutonumEnt(AutonumDBEnt* src, AutonumDBEnt* dst);
ZURAV_API void DB_CopyPredUserfieldSetValueEnt(PredUserfieldSetValueDBEnt* src,
                                               PredUserfieldSetValueDBEnt* dst);
// Initialises dst, then copies every field but entityKind (dst keeps 10).
ZURAV_API void DB_CopyResourceEnt(ResourceDBEnt* src, ResourceDBEnt* dst);
// Copies description, code and the whole hierarchy header.
ZURAV_API void DB_CopyCharacteristicEnt(CharacteristicDBEnt* src, CharacteristicDBEnt* dst);
// Initialises dst, then copies every field but `next` (dst's stays null).
ZURAV_API void DB_CopyUserFieldEnt(UserFieldDBEnt* src, UserFieldDBEnt* dst);
// Initialises dst, then copies userFieldId, value and numericValue.
ZURAV_API void DB_CopyUserFieldDataEnt(UserFieldDataDBEnt* src, UserFieldDataDBEnt* dst);
// Initialises dst (its `values` emptied without releasing what it held),
// copies id, name and unitTypeId, then appends a new copy of every value of
// src in order; dst's `next` stays null.
ZURAV_API void DB_CopyPredUserfieldSetEnt(PredUserfieldSetDBEnt* src, PredUserfieldSetDBEnt* dst);
// Sets `*dstHead` to null, then to a new list (raw memory) holding a copy of
// every node of src in order. A null src yields a null head.
ZURAV_API void DB_CopyUserFieldDataEntList(UserFieldDataDBEnt* src, UserFieldDataDBEnt** dstHead);
// Empties dst without releasing its records, then appends a new copy of each
// record of src in order.
ZURAV_API void DB_CopyResourceEntList(std::vector<ResourceDBEnt*>& dst,
                                      std::vector<ResourceDBEnt*>& src);
// True when an element of `list` has the id of `resource` or exactly its
// `path` (letter case counts).
ZURAV_API bool DB_ResourceInList(std::vector<ResourceDBEnt*>& list, ResourceDBEnt* resource);

// ---------------------------------------------------------------------------
// Servers and resources. Thrown records carry the label "Server" or
// "Resource". Get answers 1 when the record was found and filled, else 0.
// Set and Delete throw with status 11 when the row does not exist. Add
// ignores the caller's id and reads the stored record back.

ZURAV_API unsigned char DB_GetServer(ServerDBEnt* server);
ZURAV_API void DB_SetServer(ServerDBEnt* server);
ZURAV_API void DB_DeleteServer(ServerDBEnt* server);
ZURAV_API void DB_AddNewServer(ServerDBEnt* server);
// Appends one new record per server.
ZURAV_API void DB_GetAllServers(std::vector<ServerDBEnt*>& list);

// `login` may be null (the operation then makes its own login); a given
// login is used unchanged and not released. With the resource cache on and
// filled, a cached resource answers without asking the database.
ZURAV_API unsigned char DB_GetResource(IDispatch* login, ResourceDBEnt* resource);
ZURAV_API void DB_SetResource(ResourceDBEnt* resource);
ZURAV_API void DB_DeleteResource(ResourceDBEnt* resource);
ZURAV_API void DB_AddNewResource(ResourceDBEnt* resource);
// Non-zero when other data refers to the resource.
ZURAV_API unsigned char DB_ResourceHasDependents(ResourceDBEnt* resource);
// Appends the resources (all, or only the active ones), from the resource
// cache when it is on and filled, else from the database (which then fills
// the cache).
ZURAV_API void DB_GetAllResources(std::vector<ResourceDBEnt*>& list, bool activeOnly);
// As above, but every cached resource is taken, the database is asked for
// active resources only, through the given login.
ZURAV_API void DB_GetAllResources(std::vector<ResourceDBEnt*>& list, IDispatch* login);
// Appends the resources of one server; never cached.
ZURAV_API void DB_GetAllResourcesByServerID(int32_t serverId, std::vector<ResourceDBEnt*>& list);
// The id of the resource that holds `path` (and `resource` filled with it),
// or a value of 0 or less. Throws only when the login or object cannot be
// had.
ZURAV_API int32_t DB_VerifyResource(const char* path, ResourceDBEnt* resource, bool flag);
// Sets `*isResource` to 1 and `*resourceId` when `path` lies in a resource,
// else both 0 (also when no database is open). A trailing separator is
// dropped unless the path is a drive root. Always answers 0.
ZURAV_API int32_t DB_ValidateResource(const char* path, unsigned char* isResource,
                                      int32_t* resourceId, bool flag);

// ---------------------------------------------------------------------------
// Counters ("Counter") and autonumber rules ("AutoNumber"). A counter is
// found by id, a rule by (resourceId, fileType).

ZURAV_API unsigned char DB_GetCounter(CounterDBEnt* counter);
ZURAV_API void DB_SetCounter(CounterDBEnt* counter);
ZURAV_API void DB_DeleteCounter(CounterDBEnt* counter);
ZURAV_API void DB_AddNewCounter(CounterDBEnt* counter);
ZURAV_API void DB_GetAllCounters(std::vector<CounterDBEnt*>& list);
ZURAV_API unsigned char DB_GetAutonum(AutonumDBEnt* autonum);
ZURAV_API void DB_SetAutonum(AutonumDBEnt* autonum);
ZURAV_API void DB_DeleteAutonum(AutonumDBEnt* autonum);
ZURAV_API void DB_AddNewAutonum(AutonumDBEnt* autonum);
ZURAV_API void DB_GetAllAutonums(std::vector<AutonumDBEnt*>& list);

// ---------------------------------------------------------------------------
// User fields ("UserFields"), unit types ("Unit Type") and predefined sets
// ("PreUserFields"). Where an operation takes a login, a null login makes it
// obtain and release its own; a given one is used unchanged and not released.

// 1 and `*found` set to the first node of `list` with that id; 0 (and
// `*found` untouched) when there is none. No database access.
ZURAV_API unsigned char DB_FindUserField(UserFieldDBEnt* list, int32_t id, UserFieldDBEnt** found);
// `*head` receives a new list (raw memory; release with
// DB_FreeUserFieldEntList) of the fields of `type`; with the user-field cache
// on and filled for the type, in ascending id order without asking the
// database.
ZURAV_API void DB_GetAllUserFields(IDispatch* login, int32_t type, UserFieldDBEnt** head);
// Fills `field` with the field (type, id); `*found` = 1 when it exists.
ZURAV_API void DB_GetUserField(IDispatch* login, int32_t type, int32_t id, UserFieldDBEnt* field,
                               unsigned char* found);
// 1 when the field (field->type, field->id) exists; fills `field`.
ZURAV_API unsigned char DB_GetUserfield(UserFieldDBEnt* field);
ZURAV_API void DB_SetUserfield(UserFieldDBEnt* field);
// The caller chooses the id.
ZURAV_API void DB_AddNewUserfield(UserFieldDBEnt* field);
ZURAV_API void DB_DeleteUserfield(UserFieldDBEnt* field);
// Stores the default expression of every field of `list`; stops at the
// first failure, the fields before it stay written.
ZURAV_API void DB_UpdateUserFieldsDefExp(int32_t type, UserFieldDBEnt* list);

// Appends one new record per unit type.
ZURAV_API void DB_GetAllUnitTypes(std::vector<UnitTypeDBEnt*>& list);

// `*head` receives a new list of every set (release with
// DB_FreePredUserfieldSetEntList); with no sets it is left as it was. In
// imperial mode (`metric` zero) the values of a set with a unit type are
// divided by the factor of the first field of `fields` with that unit type.
ZURAV_API void DB_GetAllPredUserfieldSets(unsigned char metric, UserFieldDBEnt* fields,
                                          PredUserfieldSetDBEnt** head);
// 1 when the set `set->id` exists; fills `set` and its values.
ZURAV_API unsigned char DB_GetPredUserfieldSet(PredUserfieldSetDBEnt* set);
// Replaces the stored values of the set by its `values`, then its name.
ZURAV_API void DB_SetPredUserfieldSet(PredUserfieldSetDBEnt* set);
// Inserts the set with its values; fills `id`.
ZURAV_API void DB_AddNewPredUserfieldSet(PredUserfieldSetDBEnt* set);
ZURAV_API void DB_DeletePredUserfieldSet(PredUserfieldSetDBEnt* set);
ZURAV_API void DB_AddNewPredUserfieldSetValues(IDispatch* login, PredUserfieldSetDBEnt* set);
ZURAV_API void DB_DeletePredUserfieldSetValues(IDispatch* login, PredUserfieldSetDBEnt* set);

// ---------------------------------------------------------------------------
// Characteristics ("HierStyle").

// 1 when the characteristic exists; only `description` is filled.
ZURAV_API unsigned char DB_GetCharacteristic(CharacteristicDBEnt* characteristic);
ZURAV_API void DB_SetCharacteristic(CharacteristicDBEnt* characteristic);
// Inserts the characteristic (the control assigns its key); `rows` is
// emptied (its records are not released) and receives the rows the
// insertion affected, the new one among them. `characteristic` is not
// updated.
ZURAV_API void DB_AddNewCharacteristicWithDep(CharacteristicDBEnt* characteristic,
                                              std::vector<CharacteristicDBEnt*>& rows);
// Deletes the characteristic with its dependants; appends the affected rows.
ZURAV_API void DB_DeleteCharacteristicWithDep(CharacteristicDBEnt* characteristic,
                                              std::vector<CharacteristicDBEnt*>& rows);
// With the characteristic cache on and filled, releases what `list` held and
// fills it with copies in cache order; else appends the stored tree.
ZURAV_API void DB_GetAllCharacteristics(std::vector<CharacteristicDBEnt*>& list);
