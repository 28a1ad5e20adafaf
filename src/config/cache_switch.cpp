// The cache switch as the configuration operations ask it, with the caches'
// loaders installed before the first answer.
#include "config/cache_switch.h"

#include "cache/cache.h"
#include "config/caches.h"

namespace zurav::config {
namespace {

// These three adapt the public list operations to the loader signatures, so the caches can fill
// themselves without knowing the operations' further arguments.
void all_resources(std::vector<ResourceDBEnt*>& list) { DB_GetAllResources(list, false); }
void all_user_fields(int32_t type, UserFieldDBEnt** head) {
  DB_GetAllUserFields(nullptr, type, head);
}
void all_characteristics(std::vector<CharacteristicDBEnt*>& list) {
  DB_GetAllCharacteristics(list);
}

bool install_loaders() {
  CacheLoaders loaders;
  loaders.all_resources = &all_resources;
  loaders.all_user_fields = &all_user_fields;
  loaders.all_characteristics = &all_characteristics;
  set_cache_loaders(loaders);
  return true;
}

// The static is initialised once, so loaders set later through set_cache_loaders stay in force.
// The first call replaces whatever was set before it, so a replacement must come after it.
void ensure_loaders() {
  static const bool installed = install_loaders();
  (void)installed;
}

}  // namespace

bool resource_cache_on() {
  ensure_loaders();
  return cache::query(cache::kResources);
}

bool user_field_cache_on() {
  ensure_loaders();
  return cache::query(cache::kUserFields);
}

bool characteristic_cache_on() {
  ensure_loaders();
  return cache::query(cache::kAll);
}

}  // namespace zurav::config
