// The entity cache switch and the registry of flush and refresh routines.
// Each entity family that keeps a cached list adds its routine here; the
// switch runs them in the fixed order of its modes.
#pragma once

namespace zurav::cache {

// Entity numbers.
constexpr int kAll = 0;
constexpr int kCustomers = 1;      // customers and owners
constexpr int kDesigners = 2;      // designers and salespersons
constexpr int kUserFields = 3;
constexpr int kCharacteristics = 4;
constexpr int kCompanyTypes = 5;
constexpr int kBoards = 6;
constexpr int kBoardFolders = 7;
constexpr int kFlutes = 8;
constexpr int kMedia = 9;
constexpr int kResources = 10;

// Modes.
constexpr int kQuery = 0;
constexpr int kSwitchOn = 1;
constexpr int kSwitchOff = 2;
constexpr int kFlush = 3;
constexpr int kRefresh = 4;

bool general_flag();
bool board_flag();
// Mode 0: the board flag for entities 6 and 8, the general flag for the others.
bool query(int entity);

// A flush and refresh routine: with reload false it empties its cache, with
// reload true it empties and refills it. It follows the common scheme: it
// stops when its flag is off or its cache is empty, and never throws.
using Routine = void (*)(bool reload);
// Registers the routine of a cached list, under its entity number (1, 2, 3,
// 4, 5, 6, 8 or 10). A second registration for the same entity replaces the first.
void register_routine(int entity, Routine routine);
// The routine registered for the entity, or null.
Routine registered_routine(int entity);

// Releases a cached list at unload, whatever the flags.
using Release = void (*)();
void register_release(Release release);
// Runs every registered release.
void release_all();
// At unload: releases every cached list and clears both flags, so that
// caching is off after the next load (called by DB_UnLoadDataBaseDll).
void unload();

// The switch itself (DB_SetCache without the enum types).
bool set_cache(int mode, int entity);

// Back to the state at load: both flags false (at unload, and in tests).
void clear_flags();

}  // namespace zurav::cache
