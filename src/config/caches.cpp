// The user-field and characteristic caches, the loaders of all configuration
// caches, and the flush and refresh routines of entities 3, 4 and 10.
#include "config/caches.h"

#include <array>
#include <cstdlib>
#include <utility>

#include "cache/cache.h"
#include "frame/operation.h"

namespace zurav::config {
namespace {

// Releases a single record with std::free and does not follow next, because a map entry owns one
// record and never a chain. Linked lists go through DB_FreeUserFieldEntList instead.
struct FreeUserField {
  void operator()(UserFieldDBEnt* rec) const { std::free(rec); }
};
using OwnedUserField = std::unique_ptr<UserFieldDBEnt, FreeUserField>;
using OwnedCharacteristic = cache::Owned<CharacteristicDBEnt, &DB_FreeCharacteristicEnt>;
using UserFieldMap = cache::ListCache<int32_t, OwnedUserField, std::less<int32_t>>;

// All state of these two caches and the installed loaders sits in one object reached through
// caches().
struct Caches {
  CacheLoaders loaders;
  std::array<UserFieldMap, 3> user_fields;  // types 1, 2, 3
  std::vector<OwnedCharacteristic> characteristics;
};

// Never destroyed: a host may unload from a static destructor of its own.
Caches& caches() {
  // Built on the first call, so a caller running during static initialization of another source
  // file already finds it usable.
  static Caches* c = new Caches;
  return *c;
}

// Type 1 gives index 0 and type 3 gives index 2; 0 or 4 gives null. Callers must test for null
// before using the map.
UserFieldMap* map_of(int32_t type) {
  if (type < USER_FIELD_DESIGN || type > USER_FIELD_PROJECT) return nullptr;
  return &caches().user_fields[static_cast<std::size_t>(type - USER_FIELD_DESIGN)];
}

OwnedUserField user_field_copy(const UserFieldDBEnt& field) {
  UserFieldDBEnt* made = nullptr;
  DB_NewUserFieldEnt(&made);
  // Ownership is taken before the copy, so the new record is freed if the copy throws.
  OwnedUserField owned(made);
  DB_CopyUserFieldEnt(const_cast<UserFieldDBEnt*>(&field), made);
  return owned;
}

OwnedCharacteristic characteristic_copy(const CharacteristicDBEnt& rec) {
  return cache::owned_copy<CharacteristicDBEnt, &DB_FreeCharacteristicEnt>(
      rec, &DB_NewCharacteristicEnt, &DB_CopyCharacteristicEnt);
}

// A list a cache step loads for its own use, released on every path.
struct LoadedFields {
  // The loader appends straight to this head, so records handed over before a throw are still
  // released by the destructor. Copying is deleted because two holders would free the same list.
  UserFieldDBEnt* head = nullptr;
  LoadedFields() = default;
  LoadedFields(const LoadedFields&) = delete;
  LoadedFields& operator=(const LoadedFields&) = delete;
  ~LoadedFields() { DB_FreeUserFieldEntList(head); }
};

struct LoadedCharacteristics {
  std::vector<CharacteristicDBEnt*> list;
  LoadedCharacteristics() = default;
  LoadedCharacteristics(const LoadedCharacteristics&) = delete;
  LoadedCharacteristics& operator=(const LoadedCharacteristics&) = delete;
  ~LoadedCharacteristics() { DB_FreeCharacteristicEntList(list); }
};

// Loads the whole list of one user-field type into its map.
void load_user_fields(int32_t type) {
  const auto load = cache_loaders().all_user_fields;
  if (load == nullptr) {
    // Thrown before anything is loaded or stored. lookup passes it on after clearing the map;
    // refresh_user_fields tests for the loader first and does not get here without one.
    frame::throw_error("UserFields", frame::CODE_AUX_FAILED, "CacheLoaders",
                       "the user field list loader is not installed");
  }
  LoadedFields loaded;
  load(type, &loaded.head);
  // store makes its own copies, so the loaded list stays owned by the local holder and is freed on
  // return.
  user_field_cache::store(type, loaded.head);
}

}  // namespace

void set_cache_loaders(const CacheLoaders& loaders) { caches().loaders = loaders; }
const CacheLoaders& cache_loaders() { return caches().loaders; }

void register_caches() {
  // The initializer of a function static runs once, so later calls from the store and add steps
  // register nothing again.
  static const bool registered = [] {
    cache::register_routine(cache::kUserFields, &refresh_user_fields);
    cache::register_routine(cache::kCharacteristics, &refresh_characteristics);
    cache::register_routine(cache::kResources, &refresh_resources);
    cache::register_release(&release_all_caches);
    return true;
  }();
  (void)registered;
}

namespace {
// Registered when the library is loaded: the user-field refresh reloads the
// maps even when nothing was cached before it.
[[maybe_unused]] const bool kRegisteredAtLoad = (register_caches(), true);
}  // namespace

// ---------------------------------------------------------------------------
namespace user_field_cache {

bool empty(int32_t type) {
  const UserFieldMap* map = map_of(type);
  return map == nullptr || map->empty();
}

bool complete(int32_t type) {
  const UserFieldMap* map = map_of(type);
  // Not the opposite of empty: storing an empty list gives a map that is empty and complete, while
  // adding one field to a cleared map gives one that is neither.
  return map != nullptr && map->complete();
}

std::size_t size(int32_t type) {
  const UserFieldMap* map = map_of(type);
  return map == nullptr ? 0 : map->size();
}

bool take(int32_t type, UserFieldDBEnt** head) {
  const UserFieldMap* map = map_of(type);
  if (map == nullptr || head == nullptr || !map->complete()) return false;
  UserFieldDBEnt* first = nullptr;
  UserFieldDBEnt** tail = &first;
  try {
    for (const auto& entry : map->entries()) {
      // The copy's next is null, so the chain is properly ended after every step and can be freed
      // if a later copy throws.
      UserFieldDBEnt* copy = user_field_copy(*entry.second).release();
      *tail = copy;
      tail = &copy->next;
    }
  } catch (...) {
    // Frees the copies linked so far; the caller's head has not been written yet.
    DB_FreeUserFieldEntList(first);
    throw;
  }
  *head = first;
  return true;
}

void store(int32_t type, UserFieldDBEnt* list) {
  UserFieldMap* map = map_of(type);
  if (map == nullptr) return;
  // The new map is built aside, so a copy that throws leaves the cached map as it was.
  UserFieldMap::Map fresh;
  for (const UserFieldDBEnt* field = list; field != nullptr; field = field->next) {
    // Testing first avoids copying a duplicate. A list with ids 5, 5, 2 leaves two entries: 2 and
    // the first 5.
    if (fresh.count(field->id) == 0) fresh.emplace(field->id, user_field_copy(*field));
  }
  register_caches();
  map->fill(std::move(fresh));
}

bool find(int32_t type, int32_t id, UserFieldDBEnt* dest) {
  UserFieldMap* map = map_of(type);
  if (map == nullptr) return false;
  OwnedUserField* found = map->find(id);
  if (found == nullptr) return false;
  // A null dest is allowed and turns the call into a test of whether the field is cached.
  if (dest != nullptr) DB_CopyUserFieldEnt(found->get(), dest);
  return true;
}

bool lookup(int32_t type, int32_t id, UserFieldDBEnt* dest) {
  UserFieldMap* map = map_of(type);
  if (map == nullptr) return false;
  // A partly filled map is reloaded even if it already holds the id, so a miss afterwards means
  // the whole list lacks that field.
  if (!map->complete()) {
    try {
      load_user_fields(type);
    } catch (...) {
      // Also drops fields that were added singly before the failed load.
      map->clear();
      throw;
    }
  }
  return find(type, id, dest);
}

void add(const UserFieldDBEnt& field) {
  UserFieldMap* map = map_of(field.type);
  if (map == nullptr || map->find(field.id) != nullptr) return;
  OwnedUserField copy = user_field_copy(field);
  register_caches();
  map->insert(field.id, std::move(copy));
}

// The map is chosen by the type argument, not by field.type as in add. The record is overwritten
// in place, and its key stays right because it was found by field.id.
void update(int32_t type, const UserFieldDBEnt& field) {
  UserFieldMap* map = map_of(type);
  if (map == nullptr) return;
  OwnedUserField* found = map->find(field.id);
  if (found != nullptr) DB_CopyUserFieldEnt(const_cast<UserFieldDBEnt*>(&field), found->get());
}

void remove(int32_t type, int32_t id) {
  if (UserFieldMap* map = map_of(type)) map->erase(id);
}

void clear(int32_t type) {
  if (UserFieldMap* map = map_of(type)) map->clear();
}

void clear() {
  for (UserFieldMap& map : caches().user_fields) map.clear();
}

}  // namespace user_field_cache

// ---------------------------------------------------------------------------
namespace characteristic_cache {

bool empty() { return caches().characteristics.empty(); }
std::size_t size() { return caches().characteristics.size(); }

void store(const std::vector<CharacteristicDBEnt*>& list) {
  std::vector<OwnedCharacteristic> fresh;
  fresh.reserve(list.size());
  for (const CharacteristicDBEnt* rec : list) {
    if (rec != nullptr) fresh.push_back(characteristic_copy(*rec));
  }
  if (!fresh.empty()) register_caches();
  // The old records end up in fresh and are freed on return. Storing an empty list leaves nothing
  // to take, unlike a user-field map, which would count as complete.
  caches().characteristics.swap(fresh);
}

bool take(std::vector<CharacteristicDBEnt*>& list) {
  const std::vector<OwnedCharacteristic>& cached = caches().characteristics;
  if (cached.empty()) return false;
  // All copies are made before the caller's list is touched, so a failing copy leaves that list
  // intact.
  std::vector<OwnedCharacteristic> copies;
  copies.reserve(cached.size());
  for (const OwnedCharacteristic& rec : cached) copies.push_back(characteristic_copy(*rec));
  DB_FreeCharacteristicEntList(list);
  // Space is reserved first so that push_back cannot throw once a copy has been released from its
  // owner, which would leak it.
  list.reserve(copies.size());
  for (OwnedCharacteristic& copy : copies) list.push_back(copy.release());
  return true;
}

void clear() { caches().characteristics.clear(); }

}  // namespace characteristic_cache

// ---------------------------------------------------------------------------
// Flush and refresh.

void refresh_user_fields(bool reload) {
  // The user-field routine does not ask whether its maps hold anything.
  if (!cache::query(cache::kUserFields)) return;
  // Emptied before the loader is checked, so a reload without a loader still flushes the old
  // fields.
  user_field_cache::clear();
  if (!reload || cache_loaders().all_user_fields == nullptr) return;
  try {
    for (int32_t type = USER_FIELD_DESIGN; type <= USER_FIELD_PROJECT; ++type) {
      load_user_fields(type);
    }
  } catch (...) {
    // One failure drops all three maps: if type 3 fails, the freshly loaded types 1 and 2 go too.
    // The exception ends here.
    user_field_cache::clear();
  }
}

void refresh_characteristics(bool reload) {
  if (!cache::query(cache::kCharacteristics) || characteristic_cache::empty()) return;
  characteristic_cache::clear();
  const auto load = cache_loaders().all_characteristics;
  if (!reload || load == nullptr) return;
  try {
    LoadedCharacteristics loaded;
    load(loaded.list);
    characteristic_cache::store(loaded.list);
  } catch (...) {
    // The cache was emptied above, but a loader may store its list itself before throwing, so it
    // is cleared again.
    characteristic_cache::clear();
  }
}

void refresh_resources(bool reload) {
  ResourceDBCache& resources = ResourceDBCache::instance();
  if (!reload) {
    resources.Clear();
    return;
  }
  try {
    resources.Reload();
  } catch (...) {
    // Reload reports a CDBCException by returning false; this handles anything else that escapes
    // it.
    resources.Clear();
  }
}

// The loaders stay installed, so the caches can be filled again afterwards.
void release_all_caches() {
  user_field_cache::clear();
  characteristic_cache::clear();
  ResourceDBCache::instance().Clear();
}

}  // namespace zurav::config
