// The fixture of the configuration cache tests: fake list operations that
// serve fixed resources, user fields and characteristics and can be told to
// fail, installed as the caches' loaders, and every configuration cache and
// flag reset around each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cache/cache.h"
#include "config/caches.h"
#include "frame/cache_fixture.h"
#include "zurav/cache.h"

namespace zurav::config::cache_test {

// Stands in for the database behind the configuration caches. Tests fill the vectors, the three
// load functions below copy records out of them and count their calls, and ConfigCacheTest
// installs those functions as loaders and resets the whole object before each test.
struct FakeSite {
  std::vector<ResourceDBEnt> resources;
  std::vector<UserFieldDBEnt> user_fields;  // of every type, in "database" order
  std::vector<CharacteristicDBEnt> characteristics;
  int resource_loads = 0;
  int user_field_loads = 0;
  int characteristic_loads = 0;
  bool fail = false;  // every loader hands over one record, then throws
};

// One shared instance, because the loaders are plain function pointers and cannot carry a test's
// own state.
inline FakeSite& fake() {
  static FakeSite f;
  return f;
}

using ::zurav::frame::test::fail_load;
using ::zurav::frame::test::fake_list_load;
using ::zurav::frame::test::set_cache;

inline void load_resources(std::vector<ResourceDBEnt*>& list) {
  ++fake().resource_loads;
  fake_list_load(list, fake().resources, fake().fail, "Resource", &DB_NewResourceEnt,
                 [](ResourceDBEnt& r, ResourceDBEnt* made) { DB_CopyResourceEnt(&r, made); });
}

// Builds the chain through a pointer to the last link, which keeps the records in their stored
// order. The count goes up once per call, so loading all three types counts as 3.
inline void load_user_fields(int32_t type, UserFieldDBEnt** head) {
  ++fake().user_field_loads;
  UserFieldDBEnt** tail = head;
  for (UserFieldDBEnt& f : fake().user_fields) {
    if (f.type != type) continue;
    DB_NewUserFieldEnt(tail);
    DB_CopyUserFieldEnt(&f, *tail);
    tail = &(*tail)->next;
    if (fake().fail) fail_load("UserFields");
  }
  if (fake().fail) fail_load("UserFields");
}

inline void load_characteristics(std::vector<CharacteristicDBEnt*>& list) {
  ++fake().characteristic_loads;
  fake_list_load(list, fake().characteristics, fake().fail, "HierStyle", &DB_NewCharacteristicEnt,
                 [](CharacteristicDBEnt& c, CharacteristicDBEnt* made) {
                   DB_CopyCharacteristicEnt(&c, made);
                 });
}

inline ResourceDBEnt resource(int32_t id, const char* name, int32_t active = 1) {
  ResourceDBEnt r;
  DB_InitResourceEnt(&r);
  r.id = id;
  std::snprintf(r.name, sizeof r.name, "%s", name);
  // For "Main" the path becomes \\fs\Main; snprintf cuts names too long for the field.
  std::snprintf(r.path, sizeof r.path, "\\\\fs\\%s", name);
  r.active = active;
  return r;
}

inline UserFieldDBEnt user_field(int32_t type, int32_t id, const char* description = "") {
  UserFieldDBEnt f;
  DB_InitUserFieldEnt(&f);
  f.type = type;
  f.id = id;
  std::snprintf(f.description, sizeof f.description, "%s", description);
  return f;
}

inline CharacteristicDBEnt characteristic(const char* key, const char* code) {
  CharacteristicDBEnt c;
  DB_InitCharacteristicEnt(&c);
  std::snprintf(c.node.key, sizeof c.node.key, "%s", key);
  std::snprintf(c.code, sizeof c.code, "%s", code);
  return c;
}

// The ids of a list, in its order; the list is released.
inline std::vector<int32_t> take_ids(std::vector<ResourceDBEnt*>& list) {
  std::vector<int32_t> ids;
  for (const ResourceDBEnt* r : list) ids.push_back(r->id);
  DB_FreeResourceEntList(list);
  return ids;
}

// The head is passed by value and its list freed, so the caller's own pointer must not be used
// afterwards.
inline std::vector<int32_t> take_ids(UserFieldDBEnt* head) {
  std::vector<int32_t> ids;
  for (const UserFieldDBEnt* f = head; f != nullptr; f = f->next) ids.push_back(f->id);
  DB_FreeUserFieldEntList(head);
  return ids;
}

inline bool no_config_cache_holds_anything() {
  return ResourceDBCache::instance().IsEmpty() && characteristic_cache::empty() &&
         user_field_cache::empty(1) && user_field_cache::empty(2) && user_field_cache::empty(3);
}

class ConfigCacheTest
    : public frame::test::CacheFixture<CacheLoaders, &release_all_caches, &set_cache_loaders> {
 protected:
  CacheLoaders fake_loaders() override {
    fake() = FakeSite{};
    CacheLoaders loaders;
    loaders.all_resources = &load_resources;
    loaders.all_user_fields = &load_user_fields;
    loaders.all_characteristics = &load_characteristics;
    return loaders;
  }

  ResourceDBCache& resources() { return ResourceDBCache::instance(); }

  // Loads the resource cache from `list` (copies), as the list operation does.
  bool load(std::vector<ResourceDBEnt> list) {
    std::vector<ResourceDBEnt*> pointers;
    // These point into the by-value parameter and are valid only until load returns, so the cache
    // must keep copies.
    for (ResourceDBEnt& r : list) pointers.push_back(&r);
    return resources().Load(pointers);
  }
};

}  // namespace zurav::config::cache_test
