// The entity cache switch.
#pragma once

#include <cstdint>

#include "zurav/api.h"

// Modes of DB_SetCache.
enum dbCache : int32_t {
  DB_CACHE_QUERY = 0,    // answers the entity's flag
  DB_CACHE_ON = 1,       // switches caching on
  DB_CACHE_OFF = 2,      // entity 0: flushes everything and switches both flags off;
                         // entity 6: flushes boards and flutes, switches their flag off
  DB_CACHE_FLUSH = 3,    // empties the entity's caches
  DB_CACHE_REFRESH = 4,  // empties and refills the entity's caches
};

// Cached entities. Boards (with their media and hierarchy) and flutes have a
// flag of their own; every other entity shares the general flag.
enum dbEntityCache : int32_t {
  DB_CACHE_ALL = 0,
  DB_CACHE_CUSTOMERS = 1,        // customers and owners
  DB_CACHE_DESIGNERS = 2,        // designers and salespersons
  DB_CACHE_USER_FIELDS = 3,
  DB_CACHE_CHARACTERISTICS = 4,
  DB_CACHE_COMPANY_TYPES = 5,
  DB_CACHE_BOARDS = 6,
  DB_CACHE_BOARD_FOLDERS = 7,    // no cache of its own
  DB_CACHE_FLUTES = 8,
  DB_CACHE_MEDIA = 9,            // cached with the boards
  DB_CACHE_RESOURCES = 10,
};

// Answers the board flag for entities 6 and 8 in mode 0, the general flag
// otherwise. An unknown mode or an entity outside 0..10 changes nothing.
ZURAV_API bool DB_SetCache(dbCache mode, dbEntityCache entity);
