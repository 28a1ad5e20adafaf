// The site configuration caches: process-wide module data owned by the
// library.
//
//   resource cache    ResourceDBCache: resource id -> the library's copy of
//                     the resource, and name (without regard to case) -> the
//                     same copies; plus the safe array of the copies' raw
//                     bytes that the control's resource verification reads
//   user-field cache  one map per field type 1, 2, 3: field id -> the
//                     library's copy of the definition
//   characteristics   the characteristic list as last read, in the order read
//
// Everything handed out is a new copy; every record given in is copied.
//
// Whole marks. A list may be answered from a cache only when the cache was
// filled from the whole list since it was last cleared (by Load / LoadActive,
// user_field_cache::store, characteristic_cache::store). Adding, updating or
// removing single records keeps the entries in step with a change but never
// makes a cache whole; the find of a single record may use a partly filled
// cache. The characteristic cache is only ever stored from a whole list, so a
// characteristic cache that is not empty is whole.
//
// When each cache is consulted is the operations' business: they ask the
// cache switch (cache::query with their entity) first. Nothing here asks it,
// except the flush and refresh routines and ResourceDBCache::Reload.
//
// Loaders. Filling a cache from the whole list needs the list operations,
// which the caches do not call by name: they are installed once with
// set_cache_loaders (by the code that defines the list operations; installing
// again replaces them). Each loader hands over the whole list it read; the
// cache stores that list itself, so a loader that also stores it (as the
// list operations do while caching is on) does no harm.
//
// The flush and refresh routines are registered with cache/cache.h for
// entities 3 (user fields), 4 (characteristics) and 10 (resources), and the
// release of all three caches for unload, when the library is loaded (the
// user-field refresh reloads its maps even when they hold nothing). They
// never throw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cache/list_cache.h"
#include "zurav/automation.h"
#include "zurav/config.h"

namespace zurav::config {

// The list operations the caches fill from. Each appends the whole list to
// the (empty) vector or list it is given, or throws CDBCException; what it
// handed over before a throw is released by the cache.
struct CacheLoaders {
  // Every resource: DB_GetAllResources(list, false).
  void (*all_resources)(std::vector<ResourceDBEnt*>& list) = nullptr;
  // Every field of one type (1..3): DB_GetAllUserFields(nullptr, type, head).
  void (*all_user_fields)(int32_t type, UserFieldDBEnt** head) = nullptr;
  // The whole characteristic list: DB_GetAllCharacteristics(list).
  void (*all_characteristics)(std::vector<CharacteristicDBEnt*>& list) = nullptr;
};

void set_cache_loaders(const CacheLoaders& loaders);
const CacheLoaders& cache_loaders();

// ---------------------------------------------------------------------------
// The resource cache.

struct FreeResource {
  void operator()(ResourceDBEnt* rec) const { DB_FreeResourceEnt(rec); }
};
using OwnedResource = std::unique_ptr<ResourceDBEnt, FreeResource>;

// Names compare without regard to case in the host's code page.
struct ResourceNameLess {
  bool operator()(const std::string& a, const std::string& b) const;
};

// A cache of records of one kind: an index by id that owns the records and
// an index by name over the same records. The operations are in slot order.
class Cache {
 public:
  // Slot 0: appends a new copy of every record in name order (equal names in
  // the order they were filed); false, and `list` untouched, when the cache
  // is empty or not whole for this request.
  virtual bool GetAll(std::vector<ResourceDBEnt*>& list) = 0;
  // Slot 1: false, the cache as it was, when `list` holds no record; else
  // Clear, then a copy of each record (of equal ids the first) under its id
  // and its name; the cache is whole afterwards.
  virtual bool Load(std::vector<ResourceDBEnt*>& list) = 0;
  // Slot 2: a new copy of the record with `id` (the caller releases it with
  // DB_FreeResourceEnt), or null.
  virtual ResourceDBEnt* Find(int32_t id) = 0;
  // Slot 3: stores a copy unless its id is cached (then false).
  virtual bool Add(ResourceDBEnt* rec) = 0;
  // Slot 4: copies `rec` over the cached record with its id and files it
  // under its new name; false when the id is not cached.
  virtual bool Update(ResourceDBEnt* rec) = 0;
  // Slot 5: removes and frees the cached record with the id of `rec`; false
  // when the id is not cached.
  virtual bool Remove(ResourceDBEnt* rec) = 0;
  // Slot 6.
  virtual bool IsEmpty() = 0;
  // Slot 7: frees every cached record and empties both indexes.
  virtual void Clear() = 0;
  // Slot 8: Clear, then refills from the resource loader; false (and the
  // cache cleared again) when that throws CDBCException.
  virtual bool Reload() = 0;
  // Slot 9.
  virtual ~Cache();

 protected:
  using ById = cache::ListCache<int32_t, OwnedResource, std::less<int32_t>>;
  using ByName = std::multimap<std::string, ResourceDBEnt*, ResourceNameLess>;
  ById by_id_;
  ByName by_name_;
};

// The resource cache. Add, Update and Remove refuse (false, nothing changed)
// a null record and one whose entityKind is not 10. Every change drops the
// safe array.
//
// Active resources. A cache loaded from a read of the active resources only
// (LoadActive) is whole for requests of active resources (GetAllActive) but
// not for GetAll, which then answers false, so that an inactive resource is
// never missing from a list of all resources.
class ResourceDBCache final : public Cache {
 public:
  // The single instance, made on first use; it lives until the process ends.
  static ResourceDBCache& instance();

  bool GetAll(std::vector<ResourceDBEnt*>& list) override;
  bool Load(std::vector<ResourceDBEnt*>& list) override;
  ResourceDBEnt* Find(int32_t id) override;
  bool Add(ResourceDBEnt* rec) override;
  bool Update(ResourceDBEnt* rec) override;
  bool Remove(ResourceDBEnt* rec) override;
  bool IsEmpty() override;
  void Clear() override;
  bool Reload() override;
  ~ResourceDBCache() override;

  // As GetAll, but only the records whose `active` is not 0; answers from a
  // cache loaded by Load or LoadActive.
  bool GetAllActive(std::vector<ResourceDBEnt*>& list);
  // As Load, for a list read with only the active resources.
  bool LoadActive(std::vector<ResourceDBEnt*>& list);
  // Whether the entries are a whole list (of every resource, or of the
  // active ones after LoadActive).
  bool complete() const { return by_id_.complete(); }
  std::size_t size() const { return by_id_.size(); }

  // The cached records as a safe array (VT_ARRAY | VT_VARIANT, lower bound
  // 0), one element per record in id order, each a byte array (VT_ARRAY |
  // VT_UI1, lower bound 0) of the record's sizeof(ResourceDBEnt) bytes. Built
  // on the first request and kept until the contents change. The variant
  // refers to the cache's own array: the caller must neither clear nor keep
  // it past the next change. Null for an empty cache or when an array cannot
  // be made.
  const VARIANT* RecordsArray();

 private:
  ResourceDBCache() = default;
  bool load(std::vector<ResourceDBEnt*>& list, bool active_only);
  void drop_array();
  void unfile_name(const ResourceDBEnt* cached);

  bool active_only_ = false;
  SAFEARRAY* array_ = nullptr;
  VARIANT array_variant_{};
};

// ---------------------------------------------------------------------------
// The user-field cache. Types other than 1, 2 and 3 have no map: their
// requests answer false and their changes do nothing.
namespace user_field_cache {

bool empty(int32_t type);
bool complete(int32_t type);
std::size_t size(int32_t type);

// When the map of `type` is whole: `*head` receives a new list (raw memory,
// DB_FreeUserFieldEntList) of copies of its fields in ascending id order
// (null when the whole list is empty); true. Otherwise false and `*head`
// untouched.
bool take(int32_t type, UserFieldDBEnt** head);
// Replaces the map of `type` with a copy of every field of `list` (of equal
// ids the first); the map is whole afterwards, also for an empty list.
void store(int32_t type, UserFieldDBEnt* list);
// Copies the cached field (type, id) into `dest` (DB_CopyUserFieldEnt, so
// `next` becomes null); false and `dest` untouched when it is not cached.
bool find(int32_t type, int32_t id, UserFieldDBEnt* dest);
// The cached lookup of the single-field reads: makes the map of `type`
// whole through the loader when it is not (the loader's CDBCException passes
// through, the map cleared), then answers as find.
bool lookup(int32_t type, int32_t id, UserFieldDBEnt* dest);
// Stores a copy of `field` in the map of field.type unless its id is cached.
void add(const UserFieldDBEnt& field);
// Copies `field` over the cached field with its id in the map of `type`, if
// any.
void update(int32_t type, const UserFieldDBEnt& field);
// Removes the cached field (type, id), if any.
void remove(int32_t type, int32_t id);
// Empties the map of `type`, or all three maps; not whole until the next
// store.
void clear(int32_t type);
void clear();

}  // namespace user_field_cache

// ---------------------------------------------------------------------------
// The characteristic cache.
namespace characteristic_cache {

bool empty();
std::size_t size();

// Replaces the cached list with a copy of every record of `list`, in order
// (null elements left out).
void store(const std::vector<CharacteristicDBEnt*>& list);
// When the cache is not empty: releases the records of `list`, empties it,
// and fills it with copies of the cached records in cache order; true. An
// empty cache leaves `list` untouched; false.
bool take(std::vector<CharacteristicDBEnt*>& list);
void clear();

}  // namespace characteristic_cache

// The flush and refresh routines (entities 3, 4, 10). They follow the common
// scheme: with the general flag off (user fields, characteristics) or an
// empty cache (characteristics) they do nothing; otherwise they empty their
// cache and, with reload true, refill it through the loaders; a failing
// refill leaves the cache empty. The resource routine is Clear (reload
// false) or Reload (reload true) of the resource cache.
void refresh_user_fields(bool reload);
void refresh_characteristics(bool reload);
void refresh_resources(bool reload);

// Releases all three caches, whatever the flags (registered for unload).
void release_all_caches();

// Registers the routines and the release with cache/cache.h, once; called at
// load and by every cache step that makes a cache hold something.
void register_caches();

}  // namespace zurav::config
