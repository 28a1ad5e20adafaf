// The entity cache switch: two flags, the routines each cached list
// registers, and the order in which the modes run them.
#include "cache/cache.h"

#include <array>
#include <initializer_list>
#include <vector>

#include "zurav/cache.h"

namespace zurav::cache {
namespace {

struct State {
  bool general = false;
  bool board = false;
  std::array<Routine, kResources + 1> routines{};
  std::vector<Release> releases;
};

// Never destroyed: a host may unload from a static destructor of its own,
// after the function-local statics made late in the run are gone.
State& state() {
  static State* s = new State;
  return *s;
}

bool valid_entity(int entity) { return entity >= kAll && entity <= kResources; }

void run(std::initializer_list<int> entities, bool reload) {
  for (int entity : entities) {
    if (Routine routine = state().routines[entity]) routine(reload);
  }
}

// The routines each entity reaches in modes 3 and 4, in their order.
void flush_or_refresh(int entity, bool reload) {
  switch (entity) {
    case kAll:
      run({kDesigners, kCustomers, kUserFields, kCharacteristics, kCompanyTypes, kBoards, kFlutes,
           kResources},
          reload);
      break;
    case kCustomers: run({kCustomers, kCompanyTypes}, reload); break;
    case kDesigners: run({kDesigners}, reload); break;
    case kUserFields: run({kUserFields}, reload); break;
    case kCharacteristics: run({kCharacteristics}, reload); break;
    case kCompanyTypes: run({kCompanyTypes}, reload); break;
    case kBoards: run({kBoards, kFlutes}, reload); break;
    case kFlutes: run({kFlutes}, reload); break;
    case kResources: run({kResources}, reload); break;
    default: break;  // board folders and media have no cache of their own
  }
}

}  // namespace

bool general_flag() { return state().general; }
bool board_flag() { return state().board; }

bool query(int entity) {
  return entity == kBoards || entity == kFlutes ? state().board : state().general;
}

void register_routine(int entity, Routine routine) {
  if (!valid_entity(entity) || entity == kAll) return;
  state().routines[entity] = routine;
}

Routine registered_routine(int entity) {
  return valid_entity(entity) ? state().routines[entity] : nullptr;
}

void register_release(Release release) {
  if (release == nullptr) return;
  for (Release known : state().releases) {
    if (known == release) return;
  }
  state().releases.push_back(release);
}

void release_all() {
  for (Release release : state().releases) release();
}

void unload() {
  release_all();
  clear_flags();
}

bool set_cache(int mode, int entity) {
  State& s = state();
  if (!valid_entity(entity)) return s.general;
  switch (mode) {
    case kQuery:
      return query(entity);
    case kSwitchOn:
      if (entity == kAll || entity == kBoards || entity == kFlutes) {
        s.general = true;
        s.board = true;
      } else if (entity != kBoardFolders && entity != kMedia) {
        s.general = true;
      }
      return s.general;
    case kSwitchOff:
      if (entity == kAll) {
        flush_or_refresh(kAll, false);
        s.general = false;
        s.board = false;
      } else if (entity == kBoards) {
        run({kBoards, kFlutes}, false);
        s.board = false;
      }
      return s.general;
    case kFlush:
      flush_or_refresh(entity, false);
      return s.general;
    case kRefresh:
      flush_or_refresh(entity, true);
      return s.general;
    default:
      return s.general;
  }
}

void clear_flags() {
  state().general = false;
  state().board = false;
}

}  // namespace zurav::cache

bool DB_SetCache(dbCache mode, dbEntityCache entity) {
  return zurav::cache::set_cache(static_cast<int>(mode), static_cast<int>(entity));
}
