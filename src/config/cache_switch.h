// Whether the configuration operations consult their caches: the cache
// switch asked with each cache's entity. The first call installs the list
// operations the caches fill from (set_cache_loaders), so every operation
// that may fill a cache asks one of these first.
#pragma once

namespace zurav::config {

bool resource_cache_on();        // entity 10
bool user_field_cache_on();      // entity 3
bool characteristic_cache_on();  // the general flag (entity 0)

}  // namespace zurav::config
