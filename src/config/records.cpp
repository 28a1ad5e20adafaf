// Record functions of the site configuration: initialise, allocate, copy and
// release servers, resources, counters, autonumber rules, unit types, user
// fields and their values, predefined sets and characteristics.
//
// Two heaps are in use, as each record is defined with: the object records
// come from `new` and go back with `delete`; user fields, user-field values
// and resources made by the pointer-to-pointer DB_NewResourceEnt come from
// malloc and go back with free. Copies that take every field walk field
// tables, so a text without its terminator is cut and terminated rather than
// copied past its field.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "frame/field_copy.h"
#include "frame/record_alloc.h"
#include "zurav/config.h"

namespace {

using zurav::frame::allocate_raw;
using zurav::frame::copy_fields;
using zurav::frame::delete_all;
using zurav::frame::field_text;
using zurav::frame::free_raw_chain;
using zurav::frame::make_object;
using zurav::frame::zero_record;

// Gives the configuration records their life cycle: an init function sets defaults, a New function
// allocates and runs that init, a Copy function transfers the fields listed in a constexpr table,
// and a Free function returns the memory to its heap. Init functions and single-record copies
// ignore null arguments and leave the work to unchecked helpers. PredUserfieldSetDBEnt stands
// apart: it owns a vector of value records, so it is initialised member by member, copied deeply
// and released together with its values. A field added to a record must also join its table, or
// copies lose it.
#define FIELD(Rec, member) ZURAV_RECORD_FIELD(Rec, 1, member)

// Serves both the server record itself and the server embedded in a resource, so a change here
// affects both copies.
constexpr zurav::frame::RecordField kServerFields[] = {
    FIELD(ServerDBEnt, id), FIELD(ServerDBEnt, name), FIELD(ServerDBEnt, path)};

// Every field of a resource but entityKind; the embedded server by its table.
constexpr zurav::frame::RecordField kResourceFields[] = {
    FIELD(ResourceDBEnt, id),         FIELD(ResourceDBEnt, name),
    FIELD(ResourceDBEnt, relPath),    FIELD(ResourceDBEnt, path),
    FIELD(ResourceDBEnt, serverId),   FIELD(ResourceDBEnt, master),
    FIELD(ResourceDBEnt, active),     FIELD(ResourceDBEnt, inheritAutonum)};

// The counter copy does not reset its target first, so a member left out of this table would keep
// the target's old value.
constexpr zurav::frame::RecordField kCounterFields[] = {
    FIELD(CounterDBEnt, id), FIELD(CounterDBEnt, name), FIELD(CounterDBEnt, value)};

constexpr zurav::frame::RecordField kAutonumFields[] = {
    FIELD(AutonumDBEnt, resourceId), FIELD(AutonumDBEnt, fileType),
    FIELD(AutonumDBEnt, counterId),  FIELD(AutonumDBEnt, prefix),
    FIELD(AutonumDBEnt, suffix),     FIELD(AutonumDBEnt, counterLength)};

// Every field of a user field but `next`.
constexpr zurav::frame::RecordField kUserFieldFields[] = {
    FIELD(UserFieldDBEnt, id),           FIELD(UserFieldDBEnt, description),
    FIELD(UserFieldDBEnt, unitTypeId),   FIELD(UserFieldDBEnt, defaultExpression),
    FIELD(UserFieldDBEnt, type),         FIELD(UserFieldDBEnt, factor),
    FIELD(UserFieldDBEnt, metricCode),   FIELD(UserFieldDBEnt, imperialCode),
    FIELD(UserFieldDBEnt, standard),     FIELD(UserFieldDBEnt, predefinedSetId)};

// The value of a user-field value record; `spare` and `next` are not copied.
constexpr zurav::frame::RecordField kUserFieldDataFields[] = {
    FIELD(UserFieldDataDBEnt, userFieldId), FIELD(UserFieldDataDBEnt, value),
    FIELD(UserFieldDataDBEnt, numericValue)};

// Used for a single value and for the values of a copied set. The id is included, so a copied
// value still refers to the same stored row.
constexpr zurav::frame::RecordField kSetValueFields[] = {
    FIELD(PredUserfieldSetValueDBEnt, id), FIELD(PredUserfieldSetValueDBEnt, value),
    FIELD(PredUserfieldSetValueDBEnt, numericValue)};

// The hierarchy members sit in the nested `node`, and each is listed by itself, so a new member of
// `node` is not copied until it is added here.
constexpr zurav::frame::RecordField kCharacteristicFields[] = {
    FIELD(CharacteristicDBEnt, description), FIELD(CharacteristicDBEnt, code),
    FIELD(CharacteristicDBEnt, node.key),    FIELD(CharacteristicDBEnt, node.parentKey),
    FIELD(CharacteristicDBEnt, node.level),  FIELD(CharacteristicDBEnt, node.nodeKind)};

#undef FIELD

// Clearing raw bytes is valid only while the record has no member with a constructor, such as a
// vector or string. It also leaves each text empty and terminated.
void init_server(ServerDBEnt* server) { std::memset(server, 0, sizeof *server); }

// Needs a non-null record. The clear has to come first, because the non-zero defaults after it
// would otherwise be wiped.
void init_resource(ResourceDBEnt* resource) {
  std::memset(resource, 0, sizeof *resource);
  resource->entityKind = CONFIG_ENTITY_RESOURCE;
  resource->master = 1;
  resource->active = 1;
  resource->inheritAutonum = 1;
  // The clear above already zeroed the embedded server; this call makes a resource follow
  // init_server should that gain a non-zero default.
  init_server(&resource->server);
}

// A fresh autonumber rule is not all zero: fileType and counterLength both start at 1, set after
// the clear.
void init_autonum(AutonumDBEnt* autonum) {
  std::memset(autonum, 0, sizeof *autonum);
  autonum->fileType = 1;
  autonum->counterLength = 1;
}

void init_unit_type(UnitTypeDBEnt* unitType) {
  std::memset(unitType, 0, sizeof *unitType);
  // One is the neutral factor: multiplying or dividing by it keeps a value, while the zero left by
  // the clear would be unusable as a divisor.
  unitType->factor = 1.0f;
}

void init_user_field(UserFieldDBEnt* field) {
  std::memset(field, 0, sizeof *field);
  field->type = USER_FIELD_DESIGN;
  // Predefined set values are divided by a user field's factor when read in imperial, so a field
  // whose unit type has not been read yet must not carry zero.
  field->factor = 1.0f;
  field->next = nullptr;
}

void init_user_field_data(UserFieldDataDBEnt* data) {
  std::memset(data, 0, sizeof *data);
  data->next = nullptr;
}

// Goes member by member because `values` is a vector, whose internals a memset would overwrite.
// The set must already be constructed, and clear() forgets the value pointers without deleting
// them, so use this on a set that owns no values.
void init_set(PredUserfieldSetDBEnt* set) {
  set->id = 0;
  std::memset(set->name, 0, sizeof set->name);
  set->unitTypeId = 0;
  set->values.clear();
  set->next = nullptr;
}

// Null entries are harmless, as deleting null does nothing. Swapping with an empty vector also
// gives back the vector's storage and leaves no dangling pointers in the set.
void free_set_values(PredUserfieldSetDBEnt* set) {
  for (PredUserfieldSetValueDBEnt* value : set->values) delete value;
  std::vector<PredUserfieldSetValueDBEnt*>().swap(set->values);
}

}  // namespace

// ---------------------------------------------------------------------------
// Initialise.

void DB_InitServerEnt(ServerDBEnt* server) {
  if (server != nullptr) init_server(server);
}
void DB_InitResourceEnt(ResourceDBEnt* resource) {
  if (resource != nullptr) init_resource(resource);
}
void DB_InitCounterEnt(CounterDBEnt* counter) {
  // No counter field has a non-zero default, so the generic clear is enough and there is no
  // init_counter.
  if (counter != nullptr) zero_record(counter);
}
void DB_InitAutonumEnt(AutonumDBEnt* autonum) {
  if (autonum != nullptr) init_autonum(autonum);
}
void DB_InitUnitTypeEnt(UnitTypeDBEnt* unitType) {
  if (unitType != nullptr) init_unit_type(unitType);
}
void DB_InitUserFieldEnt(UserFieldDBEnt* field) {
  if (field != nullptr) init_user_field(field);
}
void DB_InitUserFieldDataEnt(UserFieldDataDBEnt* data) {
  if (data != nullptr) init_user_field_data(data);
}
void DB_InitPredUserfieldSetValueEnt(PredUserfieldSetValueDBEnt* value) {
  if (value != nullptr) zero_record(value);
}
void DB_InitCharacteristicEnt(CharacteristicDBEnt* characteristic) {
  if (characteristic != nullptr) zero_record(characteristic);
}
void DB_InitPredUserfieldSetEnt(PredUserfieldSetDBEnt* set) {
  // The record must be a constructed object: init_set calls clear() on the vector, which raw
  // malloc memory could not support.
  if (set != nullptr) init_set(set);
}

// ---------------------------------------------------------------------------
// Allocate.

void DB_NewServerEnt(ServerDBEnt*& server) { server = make_object<ServerDBEnt>(init_server); }
// The argument's form picks the heap: with `ResourceDBEnt* r`, DB_NewResourceEnt(r) comes here and
// uses `new`, while DB_NewResourceEnt(&r) picks the malloc overload below. The pointer's old value
// is overwritten, not released.
void DB_NewResourceEnt(ResourceDBEnt*& resource) {
  resource = make_object<ResourceDBEnt>(init_resource);
}
void DB_NewCounterEnt(CounterDBEnt*& counter) {
  counter = make_object<CounterDBEnt>(zero_record<CounterDBEnt>);
}
void DB_NewAutonumEnt(AutonumDBEnt*& autonum) {
  autonum = make_object<AutonumDBEnt>(init_autonum);
}
void DB_NewUnitTypeEnt(UnitTypeDBEnt*& unitType) {
  unitType = make_object<UnitTypeDBEnt>(init_unit_type);
}
void DB_NewCharacteristicEnt(CharacteristicDBEnt*& characteristic) {
  characteristic = make_object<CharacteristicDBEnt>(zero_record<CharacteristicDBEnt>);
}
// With a null argument nothing is allocated, so no record can be lost.
void DB_NewPredUserfieldSetValueEnt(PredUserfieldSetValueDBEnt** value) {
  if (value != nullptr)
    *value = make_object<PredUserfieldSetValueDBEnt>(zero_record<PredUserfieldSetValueDBEnt>);
}
// Allocation by `new` matters here, since it constructs the `values` vector before init_set
// touches it.
void DB_NewPredUserfieldSetEnt(PredUserfieldSetDBEnt** set) {
  if (set != nullptr) *set = make_object<PredUserfieldSetDBEnt>(init_set);
}

// A resource made here must be returned with free; DB_FreeResourceEnt and DB_FreeResourceEntList
// use `delete` and do not fit it.
void DB_NewResourceEnt(ResourceDBEnt** resource) {
  if (resource == nullptr) return;
  ResourceDBEnt* made = allocate_raw<ResourceDBEnt>();
  // The caller's pointer is set only after this, so if the allocation throws it keeps its old
  // value.
  init_resource(made);
  *resource = made;
}
// The record's null `next` makes it a chain of one, so DB_FreeUserFieldEntList releases a single
// field as well as a list.
void DB_NewUserFieldEnt(UserFieldDBEnt** field) {
  if (field == nullptr) return;
  UserFieldDBEnt* made = allocate_raw<UserFieldDBEnt>();
  init_user_field(made);
  *field = made;
}
void DB_NewUserFieldDataEnt(UserFieldDataDBEnt** data) {
  if (data == nullptr) return;
  UserFieldDataDBEnt* made = allocate_raw<UserFieldDataDBEnt>();
  init_user_field_data(made);
  *data = made;
}

// ---------------------------------------------------------------------------
// Release.

void DB_FreeServerEnt(ServerDBEnt* server) { delete server; }
// Accepts null, and only resources from the reference overload of DB_NewResourceEnt.
void DB_FreeResourceEnt(ResourceDBEnt* resource) { delete resource; }
void DB_FreeCounterEnt(CounterDBEnt* counter) { delete counter; }
void DB_FreeAutonumEnt(AutonumDBEnt* autonum) { delete autonum; }
void DB_FreeUnitTypeEnt(UnitTypeDBEnt* unitType) { delete unitType; }
void DB_FreeCharacteristicEnt(CharacteristicDBEnt* characteristic) { delete characteristic; }

void DB_FreeServerEntList(std::vector<ServerDBEnt*>& list) { delete_all(list); }
// The same heap rule holds for each entry: a resource from malloc must not be put into such a
// list.
void DB_FreeResourceEntList(std::vector<ResourceDBEnt*>& list) { delete_all(list); }
void DB_FreeCounterEntList(std::vector<CounterDBEnt*>& list) { delete_all(list); }
void DB_FreeAutonumEntList(std::vector<AutonumDBEnt*>& list) { delete_all(list); }
void DB_FreeUnitTypeEntList(std::vector<UnitTypeDBEnt*>& list) { delete_all(list); }
void DB_FreeCharacteristicEntList(std::vector<CharacteristicDBEnt*>& list) { delete_all(list); }
void DB_FreePredUserfieldSetValuesEntList(std::vector<PredUserfieldSetValueDBEnt*>& list) {
  delete_all(list);
}

// The member pointer tells the shared chain walker which link to follow. Pass the head: fields
// before the given one are not reached.
void DB_FreeUserFieldEntList(UserFieldDBEnt* head) { free_raw_chain(head, &UserFieldDBEnt::next); }

void DB_FreeUserFieldDataEntList(UserFieldDataDBEnt* head) {
  free_raw_chain(head, &UserFieldDataDBEnt::next);
}

// Releases everything reachable through `next`. To free one set out of a chain, null its `next`
// first, as SetGuard in predefined_sets.cpp does.
void DB_FreePredUserfieldSetEntList(PredUserfieldSetDBEnt* head) {
  while (head != nullptr) {
    // Read before the delete, since `head` is gone afterwards.
    PredUserfieldSetDBEnt* next = head->next;
    free_set_values(head);
    delete head;
    head = next;
  }
}

// ---------------------------------------------------------------------------
// Copy. A record copied onto itself stays as it is.

void DB_CopyServerEnt(ServerDBEnt* src, ServerDBEnt* dst) {
  // If either pointer is null, dst is left untouched and the caller gets no signal.
  if (src != nullptr && dst != nullptr && src != dst) copy_fields(kServerFields, src, dst);
}

void DB_CopyCounterEnt(CounterDBEnt* src, CounterDBEnt* dst) {
  if (src != nullptr && dst != nullptr && src != dst) copy_fields(kCounterFields, src, dst);
}

void DB_CopyAutonumEnt(AutonumDBEnt* src, AutonumDBEnt* dst) {
  if (src != nullptr && dst != nullptr && src != dst) copy_fields(kAutonumFields, src, dst);
}

void DB_CopyPredUserfieldSetValueEnt(PredUserfieldSetValueDBEnt* src,
                                     PredUserfieldSetValueDBEnt* dst) {
  if (src != nullptr && dst != nullptr && src != dst) copy_fields(kSetValueFields, src, dst);
}

void DB_CopyResourceEnt(ResourceDBEnt* src, ResourceDBEnt* dst) {
  // The self-copy check is essential here: init_resource(dst) would wipe the source before it is
  // read.
  if (src == nullptr || dst == nullptr || src == dst) return;
  // Sets entityKind, which the table leaves out, so dst ends up as CONFIG_ENTITY_RESOURCE whatever
  // src holds. The other defaults set here are overwritten by the copy.
  init_resource(dst);
  copy_fields(kResourceFields, src, dst);
  copy_fields(kServerFields, &src->server, &dst->server);
}

void DB_CopyCharacteristicEnt(CharacteristicDBEnt* src, CharacteristicDBEnt* dst) {
  if (src != nullptr && dst != nullptr && src != dst) copy_fields(kCharacteristicFields, src, dst);
}

void DB_CopyUserFieldEnt(UserFieldDBEnt* src, UserFieldDBEnt* dst) {
  if (src == nullptr || dst == nullptr || src == dst) return;
  // Leaves dst with a null `next`, so the copy belongs to no chain. If dst was linked to further
  // fields, that link is gone.
  init_user_field(dst);
  copy_fields(kUserFieldFields, src, dst);
}

void DB_CopyUserFieldDataEnt(UserFieldDataDBEnt* src, UserFieldDataDBEnt* dst) {
  if (src == nullptr || dst == nullptr || src == dst) return;
  // Clears the members the table omits, so `spare` and `next` end up zero instead of keeping dst's
  // earlier contents.
  init_user_field_data(dst);
  copy_fields(kUserFieldDataFields, src, dst);
}

void DB_CopyPredUserfieldSetEnt(PredUserfieldSetDBEnt* src, PredUserfieldSetDBEnt* dst) {
  if (src == nullptr || dst == nullptr || src == dst) return;
  // The copies are made first, so that running out of memory leaves dst as
  // it was.
  std::vector<std::unique_ptr<PredUserfieldSetValueDBEnt>> copies;
  // With the room reserved, emplace_back does not reallocate, so a freshly made record passes
  // straight into its unique_ptr and cannot leak.
  copies.reserve(src->values.size());
  for (PredUserfieldSetValueDBEnt* value : src->values) {
    // Null values are dropped, so the copy can be shorter: three entries with one null give two.
    if (value == nullptr) continue;
    copies.emplace_back(
        make_object<PredUserfieldSetValueDBEnt>(zero_record<PredUserfieldSetValueDBEnt>));
    copy_fields(kSetValueFields, value, copies.back().get());
  }
  std::vector<PredUserfieldSetValueDBEnt*> values;
  // The last allocation happens here, before dst is changed; the push_back calls below fit the
  // reserved room and cannot fail halfway.
  values.reserve(copies.size());
  init_set(dst);
  dst->id = src->id;
  // field_text stops at the end of the field, so a name that fills its array without a terminator
  // is not read beyond it.
  zurav::text::bounded_copy(dst->name, sizeof dst->name, field_text(src->name, sizeof src->name));
  dst->unitTypeId = src->unitTypeId;
  // Ownership passes from each unique_ptr to the plain pointers that dst holds from now on.
  for (auto& copy : copies) values.push_back(copy.release());
  dst->values.swap(values);
}

void DB_CopyUserFieldDataEntList(UserFieldDataDBEnt* src, UserFieldDataDBEnt** dstHead) {
  if (dstHead == nullptr) return;
  *dstHead = nullptr;
  UserFieldDataDBEnt* head = nullptr;
  // Points at the link to fill next: first `head`, then the `next` of the newest record. This
  // keeps the source order and needs no special case for the first node.
  UserFieldDataDBEnt** tail = &head;
  try {
    for (UserFieldDataDBEnt* node = src; node != nullptr; node = node->next) {
      UserFieldDataDBEnt* made = allocate_raw<UserFieldDataDBEnt>();
      // Nulls `next` before the record is linked, so the chain is terminated at every moment and
      // the handler below can release it.
      init_user_field_data(made);
      copy_fields(kUserFieldDataFields, node, made);
      *tail = made;
      tail = &made->next;
    }
  } catch (...) {
    // Frees the records linked so far; the caller's head is still null from the start, so no
    // partial list gets out. An empty source gives null as well.
    DB_FreeUserFieldDataEntList(head);
    throw;
  }
  *dstHead = head;
}

// The target comes first here, the reverse of the other copy functions. Null entries are left out
// of the result.
void DB_CopyResourceEntList(std::vector<ResourceDBEnt*>& dst, std::vector<ResourceDBEnt*>& src) {
  // The copies are made before dst is touched: dst may be src itself, and
  // running out of memory leaves dst as it was.
  std::vector<std::unique_ptr<ResourceDBEnt>> copies;
  copies.reserve(src.size());
  for (ResourceDBEnt* resource : src) {
    if (resource == nullptr) continue;
    ResourceDBEnt* made = nullptr;
    // `made` is passed as a pointer, not by address, which picks the `new` overload and so matches
    // the delete done by unique_ptr.
    DB_NewResourceEnt(made);
    copies.emplace_back(made);
    DB_CopyResourceEnt(resource, made);
  }
  std::vector<ResourceDBEnt*> result;
  // Reserved before any release(), so push_back cannot throw while a record has no owner.
  result.reserve(copies.size());
  for (auto& copy : copies) result.push_back(copy.release());
  dst.swap(result);
}

// Either match is enough: the same id with another path counts, and so does the same path under
// another id. Null entries are skipped, and a null resource is never in the list.
bool DB_ResourceInList(std::vector<ResourceDBEnt*>& list, ResourceDBEnt* resource) {
  if (resource == nullptr) return false;
  // Views bounded by the field size are compared, so nothing is copied and an unterminated path is
  // not overrun. The comparison is exact, including upper and lower case.
  const std::string_view path = field_text(resource->path, sizeof resource->path);
  for (const ResourceDBEnt* known : list) {
    if (known == nullptr) continue;
    if (known->id == resource->id || field_text(known->path, sizeof known->path) == path) {
      return true;
    }
  }
  return false;
}
